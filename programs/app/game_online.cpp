// The main game object's online steps: the two cup rooms, entered from the
// cup-server screen and left back to the online menu.

#include "programs/app/game.h"

#include <algorithm>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "frontend/front_end.h"
#include "gui/modal_box.h"
#include "online/cup_server_screen.h"
#include "online/lobby_screen.h"
#include "online/message_connection.h"
#include "online/online_menu_screen.h"
#include "online/rooms/online_individual_room.h"
#include "online/rooms/online_team_room.h"
#include "frontend/screen_log.h"

void CMGame::MakeOnlineRooms()
{
    CMWindowManager* windowManager = GetWindowManager();
    m_onlineRoom.Reset(new CMOnlineIndividualRoom(windowManager));
    m_onlineRoom->Connect(CMOnlineRoomBase::kLeftEvent, this, &CMGame::OnOnlineRoomDone, 0);
    m_onlineTeamRoom.Reset(new CMOnlineTeamRoom(windowManager));
    m_onlineTeamRoom->Connect(CMOnlineRoomBase::kLeftEvent, this, &CMGame::OnOnlineTeamRoomDone, 0);
    if (auto* cupServer = dynamic_cast<CMCupServerScreen*>(m_frontEnd->GetScreen(ScreenId::CupServer)))
    {
        cupServer->Connect(CMCupServerScreen::kEnterRoomEvent, this, &CMGame::OnEnterOnlineRoom, 0);
        cupServer->Connect(CMCupServerScreen::kEnterTeamRoomEvent, this, &CMGame::OnEnterOnlineTeamRoom, 0);
        m_onlineRoom->SetConnection(cupServer->GetConnection());
        m_onlineTeamRoom->SetConnection(cupServer->GetConnection());
    }
}

void CMGame::OnEnterOnlineRoom(int32_t)
{
    HideFrontEnd(true);
    EnterOnlineRoom();
}

void CMGame::OnEnterOnlineTeamRoom(int32_t)
{
    HideFrontEnd(true);
    EnterOnlineTeamRoom();
}

void CMGame::EnterOnlineRoom()
{
    EnterRoom(*m_onlineRoom);
}

void CMGame::EnterOnlineTeamRoom()
{
    EnterRoom(*m_onlineTeamRoom);
}

void CMGame::EnterRoom(CMOnlineRoomBase& room)
{
    auto* cupServer = static_cast<CMCupServerScreen*>(m_frontEnd->GetScreen(ScreenId::CupServer));
    auto* menu = static_cast<CMOnlineMenuScreen*>(m_frontEnd->GetScreen(ScreenId::OnlineMenu));
    auto* lobby = static_cast<CMLobbyScreen*>(m_frontEnd->GetScreen(ScreenId::Lobby));
    try
    {
        room.Enter(cupServer->GetCupName(), cupServer->GetJoinState(), menu->GetPlayerFilePath(), menu->GetOutfit(),
                   menu->GetBibName(), menu->IsCustomBib(), menu->GetLoginName(), menu->GetNation(),
                   menu->IsSubmitHillRecords(), m_frontEnd->GetCustomHillCatalogue());
    }
    catch (const CMException& error)
    {
        // A room that cannot follow the server is not entered: back to the
        // online menu, with the reason.
        cupServer->GetConnection()->Close();
        ShowFrontEnd();
        ReturnToOnlineMenu();
        TellRoomRefusal(error.GetMessage());
        return;
    }
    for (uint32_t i = 0; i < lobby->GetFriendCount(); ++i)
        room.AddFriendName(lobby->GetFriendName(i));
    AddChild(&room);
    LogScreen("show online room");
}

void CMGame::TellRoomRefusal(const std::u16string& words)
{
    const std::u16string message = CutToInfoBoxWidth(GetWindowManager(), words);
    // On a panel, as the room's own boxes are (the lost connection's, the
    // kick's), over the online menu it leads back to.
    m_frontEnd->QueueMessage(message, CMFrontEnd::MessageStyle::kPanel);
    std::u16string logged = message;
    std::replace(logged.begin(), logged.end(), u'\n', u' ');
    LogScreen("room refused: " + WideToUtf8(logged));
}

void CMGame::LeaveRoom(CMOnlineRoomBase& room)
{
    RemoveChild(&room);
    m_frontEnd->RefreshReplays();
    m_frontEnd->RefreshHillRecords();
    ShowFrontEnd();
    ReturnToOnlineMenu();
    // A room that refused a message of its cup server says why, as one that
    // refused its snapshot.
    const std::u16string refusal = room.TakeRefusal();
    if (!refusal.empty())
        TellRoomRefusal(refusal);
}

void CMGame::OnOnlineRoomDone(int32_t)
{
    LeaveRoom(*m_onlineRoom);
}

void CMGame::OnOnlineTeamRoomDone(int32_t)
{
    LeaveRoom(*m_onlineTeamRoom);
}

void CMGame::ReturnToOnlineMenu()
{
    m_frontEnd->PushScreen(ScreenId::OnlineMenu);
    if (auto* menu = dynamic_cast<CMOnlineMenuScreen*>(m_frontEnd->GetScreen(ScreenId::OnlineMenu)))
        menu->Login();
    LogScreen("online menu");
}
