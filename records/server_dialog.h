#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/counted_ptr.h"
#include "engine/app/ui_element.h"

class CMHttpClient;
class CMLabel;
class CMMessageBox;

// What the start-up download and the exit submission share: a full-screen
// element with a progress label at the bottom left, a RETRY/CANCEL box, an OK
// box and the label's dots and fade while a request runs.
class CMServerDialog : public CMUiElement
{
public:
    static constexpr uint32_t kTimeLimit = 5000;
    // Every run of a dialog ends with it.
    enum Event : uint32_t
    {
        kFinishedEvent = 15
    };

    CMServerDialog(CMWindowManager* windowManager, const std::u16string& labelText);
    ~CMServerDialog() override;

    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;

    void ShowRetryBox(const std::u16string& text);
    void ShowOkBox(const std::u16string& text);
    virtual void OnRetryBox(int32_t index) = 0;
    virtual void OnOkBox(int32_t index) = 0;

    CMHttpClient* GetHttpClient() const { return m_client.get(); }
    CMLabel* GetLabel() const { return m_label.Get(); }
    CMMessageBox* GetRetryBox() const { return m_retryBox.Get(); }
    CMMessageBox* GetOkBox() const { return m_okBox.Get(); }
    // The text of the box shown, or null.
    const std::u16string* GetShownBoxText() const;

protected:
    std::u16string Text(const char16_t* key) const;
    void SetCursorShown(bool shown);
    // Escape: the run ends with kFinishedEvent.
    void Finish();
    // The label while the client works; the elapsed time from `start`.
    void ShowProgress(const std::u16string& text, uint32_t start);

private:
    std::unique_ptr<CMHttpClient> m_client;
    CMCountedPtr<CMLabel> m_label;
    CMCountedPtr<CMMessageBox> m_retryBox;
    CMCountedPtr<CMMessageBox> m_okBox;
};
