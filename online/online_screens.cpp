/*
 * Registers the makers of three screens and links each new screen to those made earlier. The
 * lobby's maker looks up the online menu for its connection and login info, and the cup server's
 * maker looks up the lobby to give it a way to call Connect. A link is set only when the earlier
 * screen is found with the expected type; otherwise the new screen is returned without it.
 */
#include "online/online_screens.h"

#include "frontend/front_end.h"
#include "online/cup_server_screen.h"
#include "online/lobby_screen.h"
#include "online/online_menu_screen.h"

void AddOnlineScreens(CMFrontEndParts& parts)
{
    parts.screens[ScreenId::OnlineMenu] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMOnlineMenuScreen(frontEnd)); };
    parts.screens[ScreenId::Lobby] = [](CMFrontEnd* frontEnd)
    {
        auto* lobby = new CMLobbyScreen(frontEnd);
        // The online menu is made before the lobby.
        if (auto* menu = dynamic_cast<CMOnlineMenuScreen*>(frontEnd->GetScreen(ScreenId::OnlineMenu)))
        {
            lobby->SetConnection(menu->GetConnection());
            lobby->SetLoginInfo(menu);
            menu->SetLobby(lobby);
        }
        return CMCountedPtr<CMMenuScreen>(lobby);
    };
    parts.screens[ScreenId::CupServer] = [](CMFrontEnd* frontEnd)
    {
        auto* screen = new CMCupServerScreen(frontEnd);
        // The online menu and the lobby are made before the cup server.
        auto* menu = dynamic_cast<CMOnlineMenuScreen*>(frontEnd->GetScreen(ScreenId::OnlineMenu));
        if (auto* lobby = dynamic_cast<CMLobbyScreen*>(frontEnd->GetScreen(ScreenId::Lobby)))
        {
            // The menu is checked separately, so the lobby is still linked, with a null
            // connection, when no menu was found.
            screen->SetLobby(lobby, menu != nullptr ? menu->GetConnection() : nullptr);
            void (CMCupServerScreen::*connect)(const std::u16string&, const std::u16string&, uint16_t) =
                &CMCupServerScreen::Connect;
            lobby->SetServerChoice(CMLobbyScreen::ServerChoice(screen, connect));
        }
        return CMCountedPtr<CMMenuScreen>(screen);
    };
}
