/*
 * Gives the socket notifications and the frame tick empty defaults, so a subclass overrides just
 * those it needs.
 */
#include "engine/socket.h"

CMSocket::CMSocket(CMNetwork* network) : m_network(network) {}

CMSocket::~CMSocket() = default;

void CMSocket::OnHostResolved(int32_t) {}

void CMSocket::OnReadable(int32_t) {}

void CMSocket::OnWritable(int32_t) {}

void CMSocket::OnConnected(int32_t) {}

void CMSocket::OnClosed(int32_t) {}

void CMSocket::Tick(uint32_t) {}
