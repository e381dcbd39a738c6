/*
 * Provides the common base of the dialogs that talk to the server: an HTTP client of their own, a
 * progress label and two message boxes. A derived dialog runs the requests, calls ShowProgress
 * while they last and answers the boxes in OnRetryBox and OnOkBox. Showing a box also shows the
 * cursor. A run ends through Finish or the Escape key, and both hide the cursor before they fire
 * kFinishedEvent.
 */
#include "records/server_dialog.h"

#include <algorithm>

#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/net/http_client.h"
#include "engine/net/server_requests.h"
#include "engine/sprites/cursor.h"
#include "frontend/screen_log.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/widget_sheet.h"

CMServerDialog::CMServerDialog(CMWindowManager* windowManager, const std::u16string& labelText)
    : CMUiElement(windowManager, 0.0f, 0.0f, 1280.0f, 960.0f)
{
    m_client = std::make_unique<CMHttpClient>(windowManager->GetNetwork());
    m_client->SetUserAgent(kClientIdentifier);
    m_label.Reset(new CMLabel(windowManager, 10.0f, 900.0f, labelText, kDefaultFont, 24.0f, 0x7576ABu, 1.0f, 1.0f,
                              0, 0, -1.0f, -1.0f));
    AddChild(m_label.Get());
    const std::u16string retry = Text(u"RETRY");
    const std::u16string cancel = Text(u"CANCEL");
    const std::u16string ok = Text(u"OK");
    m_retryBox.Reset(new CMMessageBox(windowManager, u"", this, &CMServerDialog::OnRetryBox, retry.c_str(),
                                      cancel.c_str()));
    // Index 1 is CANCEL, the second button, so Escape on the box does not retry.
    m_retryBox->SetEscapeIndex(1);
    m_okBox.Reset(new CMMessageBox(windowManager, u"", this, &CMServerDialog::OnOkBox, ok.c_str()));
    m_okBox->SetEscapeIndex(0);
}

CMServerDialog::~CMServerDialog()
{
    // The client is declared before the label and the boxes and would be destroyed after them; the
    // reset ends it while they still exist.
    m_client.reset();
}

std::u16string CMServerDialog::Text(const char16_t* key) const
{
    return GetWindowManager()->GetLanguageTable()->GetText(key);
}

void CMServerDialog::SetCursorShown(bool shown)
{
    DeviceOf(GetWindowManager())->GetCursor()->SetVisible(shown);
}

const std::u16string* CMServerDialog::GetShownBoxText() const
{
    for (CMMessageBox* box : {m_retryBox.Get(), m_okBox.Get()})
    {
        // A box counts as shown while it has a parent. The pointer returned refers to the box's
        // own text, so it follows later changes of it.
        if (box->GetParent() != nullptr)
            return &box->GetMessage()->GetText();
    }
    return nullptr;
}

void CMServerDialog::ShowRetryBox(const std::u16string& text)
{
    LogScreen("message " + WideToUtf8(text));
    m_retryBox->SetText(text);
    AddChild(m_retryBox.Get());
    ShowModalBox(m_retryBox.Get());
    SetCursorShown(true);
}

void CMServerDialog::ShowOkBox(const std::u16string& text)
{
    LogScreen("message " + WideToUtf8(text));
    m_okBox->SetText(text);
    AddChild(m_okBox.Get());
    ShowModalBox(m_okBox.Get());
    SetCursorShown(true);
}

void CMServerDialog::Finish()
{
    SetCursorShown(false);
    GetWindowManager()->SetMouseCapture(nullptr);
    // Fired last, so that a listener finds the cursor hidden and the mouse released.
    FireEvent(kFinishedEvent);
}

bool CMServerDialog::OnKeyDown(uint32_t key, uint16_t, uint16_t, uint8_t)
{
    // 27 is the Escape key; other keys are reported as not handled.
    if (key != 27)
        return false;
    // Stops the request before the end is announced, so it does not run on after the dialog.
    m_client->Abort();
    SetCursorShown(false);
    FireEvent(kFinishedEvent);
    return true;
}

void CMServerDialog::ShowProgress(const std::u16string& text, uint32_t start)
{
    if (!m_client->IsActive())
    {
        // Hides the label as soon as the client is idle, so callers can go on calling this after a
        // request ends.
        m_label->SetVisible(false);
        return;
    }
    const uint32_t e = GetWindowManager()->GetClock()->GetElapsed(start);
    // One more dot every 200, from none to three and then over again: an elapsed 450 gives two
    // dots, 800 none.
    m_label->SetText(text + std::u16string((e / 200) % 4, u'.'));
    // Fades in over the first 500: an elapsed 250 gives 127, and from 500 on it stays at 255.
    m_label->SetAlpha(std::min<uint32_t>(255u, e * 255u / 500u));
    m_label->SetVisible(true);
}
