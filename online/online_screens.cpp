#include "online/online_screens.h"

#include "frontend/front_end.h"
#include "online/cup_server_screen.h"
#include "online/lobby_screen.h"
#include "online/online_menu_screen.h"

void AddOnlineScreens(CMFrontEndParts& parts)
{
    parts.screens[17] = [](CMFrontEnd* frontEnd)
    { return CMCountedPtr<CMMenuScreen>(new CMOnlineMenuScreen(frontEnd)); };
    parts.screens[18] = [](CMFrontEnd* frontEnd)
    {
        auto* lobby = new CMLobbyScreen(frontEnd);
        // Screen 17 is made before 18.
        if (auto* menu = dynamic_cast<CMOnlineMenuScreen*>(frontEnd->GetScreen(17)))
        {
            lobby->SetConnection(menu->GetConnection());
            lobby->SetLoginInfo(menu);
            menu->SetLobby(lobby);
        }
        return CMCountedPtr<CMMenuScreen>(lobby);
    };
    parts.screens[19] = [](CMFrontEnd* frontEnd)
    {
        auto* screen = new CMCupServerScreen(frontEnd);
        // Screens 17 and 18 are made before 19.
        auto* menu = dynamic_cast<CMOnlineMenuScreen*>(frontEnd->GetScreen(17));
        if (auto* lobby = dynamic_cast<CMLobbyScreen*>(frontEnd->GetScreen(18)))
        {
            screen->SetLobby(lobby, menu != nullptr ? menu->GetConnection() : nullptr);
            void (CMCupServerScreen::*connect)(const std::u16string&, const std::u16string&, uint16_t) =
                &CMCupServerScreen::Connect;
            lobby->SetServerChoice(CMLobbyScreen::ServerChoice(screen, connect));
        }
        return CMCountedPtr<CMMenuScreen>(screen);
    };
}
