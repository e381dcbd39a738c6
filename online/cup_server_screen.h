#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/rc4_cipher.h"
#include "gui/menu_screen.h"
#include "hill/server_hills.h"

class CMCupServerHillRow;
class CMCupServerPlayerRow;
class CMFrontEnd;
class CMScreenStack;
class CMHttpClient;
class CMLabel;
class CMListView;
class CMLobbyLines;
class CMLobbyScreen;
class CMMessageBox;
class CMMessageConnection;
class CMPasswordDialog;
class CMTextButton;
class CMVerticalScrollBar;

// The front end's screen of one cup server: it connects to the
// server the player picked in the lobby, keys the connection through the
// lobby server, shows the cup the server describes with its hills and
// players, fetches missing custom hills and joins. A join the server accepts
// hands the connection to a room: kEnterRoomEvent (individual cup) or
// kEnterTeamRoomEvent (team cup), fired at once.
class CMCupServerScreen : public CMMenuScreen
{
public:
    static constexpr const char16_t* kServerIdentity = u"HVR4 Online Cup Server";
    enum Event : uint32_t
    {
        kEnterRoomEvent = 15,
        kEnterTeamRoomEvent
    };
    // More players or hills than this in one cup is a hostile server.
    static constexpr uint32_t kMaxPlayers = 1000;
    static constexpr uint32_t kMaxHills = 1000;

    // Over the front end; another screen stack (tests) has no hill
    // catalogue and no folder watching.
    explicit CMCupServerScreen(CMScreenStack* frontEnd);
    ~CMCupServerScreen() override;

    // The lobby's connection (keys go to the lobby server on it) and the
    // lobby screen (it shows the failure boxes).
    void SetLobby(CMLobbyScreen* lobby, CMMessageConnection* lobbyConnection);

    using CMUiElement::Connect;
    void Connect(const std::u16string& name, const std::u16string& address, uint16_t port);
    void HandleMessage(const std::u16string& text);
    void Join();
    void JoinWithPassword(int32_t answer);
    void OnPopped(PopArgument argument) override;

    const std::u16string& GetCupName() const { return m_cupName; }
    const std::u16string& GetJoinState() const { return m_joinState; }
    CMMessageConnection* GetConnection() const { return m_connection.get(); }

    void OnJoinClicked(int32_t unused);
    void OnDownloadAnswer(int32_t answer);
    void OnDownloadAborted(int32_t unused);
    void OnHillDownloaded(uint32_t status, const uint8_t* body, uint32_t length);
    void OnHillDownloadFailed(int32_t error);

    // For the tests and the screen log.
    bool IsKeyed() const { return m_keyed; }
    bool IsJoinPending() const { return m_joinPending; }
    uint32_t GetRoomKind() const { return m_roomKind; }
    const std::map<std::u16string, CMCountedPtr<CMCupServerPlayerRow>>& GetPlayerRows() const
    {
        return m_playerRows;
    }
    const std::vector<CMCountedPtr<CMCupServerHillRow>>& GetHillRows() const { return m_hillRows; }
    CMLabel* GetDescriptionCaption(uint32_t row) const { return row < 9 ? m_captions[row].Get() : nullptr; }
    CMLabel* GetDescriptionValue(uint32_t row) const { return row < 9 ? m_values[row].Get() : nullptr; }
    CMLabel* GetStateCaption() const { return m_stateCaption.Get(); }
    CMLabel* GetStateValue() const { return m_stateValue.Get(); }
    CMLabel* GetPlayersCaption() const { return m_playersCaption.Get(); }
    CMLabel* GetPlayersValue() const { return m_playersValue.Get(); }
    CMLabel* GetMessageLabel() const { return m_messageLabel.Get(); }
    CMListView* GetMessageBar() const { return m_messageBar.Get(); }
    CMListView* GetHillView() const { return m_hillView.Get(); }
    CMListView* GetPlayerView() const { return m_playerView.Get(); }
    CMPasswordDialog* GetPasswordDialog() const { return m_passwordDialog.Get(); }
    // The shown box among the screen's boxes, with its key; null when none.
    CMMessageBox* GetShownBox(std::u16string* key) const;
    CMMessageBox* GetProgressBox() const { return m_progressBox.Get(); }
    CMMessageBox* GetFailureBox() const { return m_failureBox.Get(); }
    CMMessageBox* GetQuestionBox() const { return m_questionBox.Get(); }
    CMHttpClient* GetHttpClient() const { return m_http.get(); }
    CMTextButton* GetJoinButton() const { return m_joinButton.Get(); }
    const std::vector<const CMServerHillEntry*>& GetMissingHills() const { return m_missing; }

private:
    CMFrontEnd* FrontEnd() const;
    const std::u16string& Text(const std::u16string& key) const;
    void OnConnected();
    void OnBackClicked(int32_t unused);
    void OnConnectFailed(int32_t error);
    void OnConnectionClosed(int32_t error);
    void OnConnectionLost();
    void LeaveToLobby(bool broken);

    void OnHello(CMLobbyLines& lines);
    void OnInit(CMLobbyLines& lines);
    void OnJoinResult(CMLobbyLines& lines, const std::u16string& text);
    void SendJoin(const std::u16string* password);
    void AddPlayerRow(const std::u16string& name, const std::u16string& nation, const std::u16string& rating);
    void RemovePlayerRow(const std::u16string& name);
    void LayoutPlayerRows();
    void ShowPlayerCount();
    void AddHillRow(uint32_t index, const std::u16string& reference, uint32_t version, bool highlighted,
                    bool twoPerHill);
    void SetListHeights(bool withMessage);
    void DownloadHill(uint32_t position);
    void EndDownload();
    void ShowFailure(const std::u16string& text);

    // Description area.
    CMCountedPtr<CMLabel> m_descriptionCaption;
    CMCountedPtr<CMListView> m_descriptionView;
    CMCountedPtr<CMVerticalScrollBar> m_descriptionBar;
    CMCountedPtr<CMLabel> m_captions[9];
    CMCountedPtr<CMLabel> m_values[9];
    // Message bar.
    CMCountedPtr<CMListView> m_messageBar;
    CMCountedPtr<CMLabel> m_messageLabel;
    CMCountedPtr<CMLabel> m_stateCaption;
    CMCountedPtr<CMLabel> m_stateValue;
    CMCountedPtr<CMLabel> m_playersCaption;
    CMCountedPtr<CMLabel> m_playersValue;
    CMCountedPtr<CMListView> m_hillView;
    CMCountedPtr<CMVerticalScrollBar> m_hillBar;
    std::vector<CMCountedPtr<CMCupServerHillRow>> m_hillRows;
    CMCountedPtr<CMListView> m_playerView;
    CMCountedPtr<CMVerticalScrollBar> m_playerBar;
    std::map<std::u16string, CMCountedPtr<CMCupServerPlayerRow>> m_playerRows;
    CMCountedPtr<CMTextButton> m_joinButton;
    CMCountedPtr<CMTextButton> m_backButton;
    std::map<std::u16string, CMCountedPtr<CMMessageBox>> m_resultBoxes;
    CMCountedPtr<CMMessageBox> m_questionBox;
    CMCountedPtr<CMMessageBox> m_progressBox;
    CMCountedPtr<CMMessageBox> m_failureBox;
    CMCountedPtr<CMPasswordDialog> m_passwordDialog;

    CMRc4Cipher m_sendCipher;
    CMRc4Cipher m_receiveCipher;
    std::unique_ptr<CMMessageConnection> m_connection;
    std::unique_ptr<CMHttpClient> m_http;
    CMMessageConnection* m_lobbyConnection = nullptr;
    CMLobbyScreen* m_lobby = nullptr;

    std::u16string m_cupName;
    std::u16string m_joinState;
    std::u16string m_maxPlayersText = u"?";
    std::u16string m_stateTotalText = u"?";
    bool m_passwordRequired = false;
    bool m_keyed = false;
    bool m_joinPending = false;
    bool m_handingOver = false;
    uint32_t m_roomKind = 0;
    std::vector<CMCountedPtr<CMServerHillEntry>> m_customHills;
    std::vector<const CMServerHillEntry*> m_missing;
    uint32_t m_downloadPosition = 0;
};
