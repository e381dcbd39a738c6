// Runs the lobby login over messages taken from the input (separated by NUL
// bytes), in any order and with any fields, on a connection that is not
// connected. The login never throws out of its handler and ends in a known
// state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/exception.h"
#include "core/rc4_cipher.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "online/lobby_login.h"
#include "online/message_connection.h"
#include "tests/fuzz/fuzz_target.h"

HVR4_FUZZ_TARGET(lobby_login)
{
    static CMWindowManager* windowManager = new CMWindowManager(nullptr);
    CMMessageConnection connection(*windowManager->GetNetwork());
    CMRc4Cipher send;
    CMRc4Cipher receive;
    CMLobbyLogin login(connection, send, receive);
    login.SetNonceSource([] { return CMBigInteger(0x1234u); });
    login.SetSecretSource([] { return CMBigInteger(0x99u); });
    CMLobbyKeys keys;
    // Small numbers keep each run quick; the login's checks are the same.
    keys.modulus = CMBigInteger(u"C440059F11D90859EFAEE76018D9728302AC489050556CC0", 16);
    keys.prime = CMBigInteger(u"FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD1", 16);
    login.Start(keys, u"name", u"password", true, false);
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= input.size())
    {
        size_t end = input.find('\0', start);
        if (end == std::string::npos)
            end = input.size();
        std::u16string text;
        try
        {
            text = Utf8ToWide(input.substr(start, end - start));
        }
        catch (const CMException&)
        {
            text = u"?";
        }
        // Steps the state on as a real exchange would, so later messages
        // reach every state.
        if (text == u"!HELLO")
            text = u"HELLO\nHVR4 Online Lobby Server";
        const CMLobbyLogin::Outcome outcome = login.Handle(text);
        if (outcome != CMLobbyLogin::Outcome::Continue && outcome != CMLobbyLogin::Outcome::UnlistedResult &&
            login.GetState() != 0 && login.GetState() != 5)
            std::abort();
        if (login.GetState() < 0 || login.GetState() > 5)
            std::abort();
        start = end + 1;
    }
    return 0;
}
