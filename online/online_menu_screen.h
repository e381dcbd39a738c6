/*
 * Declares the menu screen that holds the player's online choices in its controls and owns the
 * ciphers, the connection and the login. It is also the CMOnlineLoginInfo handed to the lobby,
 * which can read the name, nation and rating from this object. The getters lend raw pointers and
 * references while ownership stays here, so the screen must outlive whoever keeps one.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "gui/menu_screen.h"
#include "online/online_login_info.h"

class CMBoundDropDownList;
class CMCheckBox;
class CMDropDownList;
class CMFrontEnd;
class CMJumperPreview;
class CMLabel;
class CMLobbyLogin;
class CMLobbyScreen;
class CMMessageBox;
class CMMessageConnection;
class CMOutfit;
class CMOutfitEditor;
class CMPlayer;
class CMRc4Cipher;
class CMTextButton;

// The online game menu: the player profile, outfit and
// bib worn online and the record-submission choice; its login button opens
// the lobby connection, which this screen owns, and runs the login.
class CMOnlineMenuScreen : public CMMenuScreen, public CMFileListListener, public CMOnlineLoginInfo
{
public:
    static constexpr uint32_t kReceiveTimeout = 30000;

    explicit CMOnlineMenuScreen(CMFrontEnd* frontEnd);
    // Has to be defined where the types held by unique_ptr are complete, because here they are
    // only forward declared and could not be deleted.
    ~CMOnlineMenuScreen() override;

    void OnPushed() override;
    void OnPopped(PopArgument argument) override;
    void OnListChanged(CMFileList& list) override;

    void RefreshPlayerList();
    void OnBibChanged(int32_t unused);
    void Login(int32_t unused = 0);
    void HandleLoginMessage(const std::u16string& text);
    void OnLobbyConnected();
    void OnLobbyConnectFailed(int32_t code);
    void OnLobbyConnectionClosed(int32_t code);
    void OnLobbyConnectionLost();
    void OnLoginCancelled(int32_t unused);

    void LoadSettings(const std::u16string& path);
    void SaveSettings(const std::u16string& path);
    static std::u16string GetSettingsPath();

    // Null while no connection object is held. The lobby and the cup server get this pointer once,
    // when they are made, so a replaced object would have to be handed to them again.
    CMMessageConnection* GetConnection() const { return m_connection.get(); }
    const std::u16string& GetPlayerFilePath() const { return m_playerFilePath; }
    const std::u16string& GetLoginName() const override { return m_loginName; }
    const std::u16string& GetNation() const override { return m_nation; }
    uint32_t GetRating() const override { return m_rating; }
    bool IsSubmitHillRecords() const;
    const CMOutfit& GetOutfit() const;
    std::u16string GetBibName() const;
    bool IsCustomBib() const;
    int32_t GetLoginState() const;

    // The lobby that a successful login opens (set by the screen factory).
    void SetLobby(CMLobbyScreen* lobby) { m_lobby = lobby; }

    CMDropDownList* GetPlayerList() const { return m_playerList.Get(); }
    CMTextButton* GetLoginButton() const { return m_loginButton.Get(); }
    CMTextButton* GetBackButton() const { return m_backButton.Get(); }
    CMCheckBox* GetSubmitCheckBox() const { return m_submitCheckBox.Get(); }
    CMBoundDropDownList* GetBibList() const { return m_bibList.Get(); }
    CMOutfitEditor* GetOutfitEditor() const { return m_outfitEditor.Get(); }
    CMJumperPreview* GetJumperPreview() const { return m_preview.Get(); }
    CMLobbyLogin* GetLogin() const { return m_login.get(); }
    // The box on show, or null; its key in `key`.
    CMMessageBox* GetShownBox(std::u16string* key = nullptr) const;

private:
    // The values count up from 0 without following the numbers in the names: there is no kOG010,
    // so kOG009 is 4 and kOG011 is 5. kBoxCount (8) must stay last, as it sizes m_boxes.
    enum Box : uint32_t
    {
        kOG005,
        kOG006,
        kOG007,
        kOG008,
        kOG009,
        kOG011,
        kOG012,
        kOG013,
        kBoxCount
    };

    void ShowBox(uint32_t box);
    void CloseBox(uint32_t box);
    void OnBack(int32_t unused);
    void OnBoxClosed(int32_t unused);
    // A settings file that cannot be read: kept under another name, the
    // player told, the defaults in place.
    void KeepDamagedSettings(const std::u16string& path, const std::u16string& message);

    CMFrontEnd* m_frontEnd;
    CMCountedPtr<CMLabel> m_playerLabel;
    CMCountedPtr<CMDropDownList> m_playerList;
    CMCountedPtr<CMTextButton> m_loginButton;
    CMCountedPtr<CMTextButton> m_backButton;
    CMCountedPtr<CMCheckBox> m_submitCheckBox;
    CMCountedPtr<CMLabel> m_submitLabel;
    CMCountedPtr<CMLabel> m_bibLabel;
    CMCountedPtr<CMBoundDropDownList> m_bibList;
    CMCountedPtr<CMJumperPreview> m_preview;
    CMCountedPtr<CMOutfitEditor> m_outfitEditor;
    CMCountedPtr<CMMessageBox> m_boxes[kBoxCount];
    // RC4 keeps a running state that moves on with every byte, so each direction needs a cipher of
    // its own; a shared one would lose step with the other end.
    std::unique_ptr<CMRc4Cipher> m_sendCipher;
    std::unique_ptr<CMRc4Cipher> m_receiveCipher;
    // Members are destroyed in reverse order: the login goes before the connection, and the
    // connection before the ciphers. Moving these lines changes that order.
    std::unique_ptr<CMMessageConnection> m_connection;
    std::unique_ptr<CMLobbyLogin> m_login;
    std::unique_ptr<CMPlayer> m_player;
    // Null until the lobby's maker calls SetLobby, which happens after this screen exists; a plain
    // pointer, so it keeps no lobby alive.
    CMLobbyScreen* m_lobby = nullptr;
    std::u16string m_playerFilePath;
    std::u16string m_loginName;
    std::u16string m_nation;
    uint32_t m_rating = 0;
};
