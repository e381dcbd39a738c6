#include "engine/sprites/font_manager.h"

CMFontManager::CMFontManager(CMD3DDevice* device) : m_device(device) {}

CMFontManager::~CMFontManager() = default;
