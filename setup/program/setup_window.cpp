/*
 * Builds the dialog's controls once and from then on keeps them in step with the model. A user's
 * choice goes from a control's handler to the model, which applies its rules, and Refresh then
 * copies the model's whole state back, because one choice can change other controls. The window
 * decides nothing itself. The model must have been initialised before the window is made, since
 * the constructor ends with a first Refresh.
 */
#include "setup/program/setup_window.h"

#include <cstdio>
#include <cstdlib>

#include "platform/gtk/message_box.h"
#include "setup/program/setup_icon.h"

namespace setup
{

using platform::gtk::Dialog;

CMSetupWindow::CMSetupWindow(CMSetupDialog& model, std::function<int()> activationRequests)
    : m_model(model), m_dialog("Hovarin Setup")
{
    const platform::gtk::Icon icon = MakeSetupIcon();
    m_dialog.SetIcon(icon);

    // Refresh walks the id arrays up to Count, so each list and button of the two enumerations has
    // to be added here; one left out would keep the id its array was initialised with.
    const ControlId video = m_dialog.AddGroup("Video");
    AddList(video, "Adapter:", ListControl::Adapter);
    AddList(video, "Resolution:", ListControl::Resolution);
    AddButtons(video,
               "Color Depth:", {{"16 bpp", ButtonControl::Depth16}, {"32 bpp", ButtonControl::Depth32}});
    AddButtons(video, "Antialiasing:",
               {{"Off", ButtonControl::AntialiasingOff},
                {"2x", ButtonControl::Antialiasing2x},
                {"4x", ButtonControl::Antialiasing4x}});
    AddButtons(video, "Vertical Sync:",
               {{"Off", ButtonControl::VerticalSyncOff}, {"On", ButtonControl::VerticalSyncOn}});
    AddList(video, "Texture Filtering:", ListControl::TextureFiltering);
    AddList(m_dialog.AddGroup("Audio"), "Driver:", ListControl::AudioDriver);
    AddList(m_dialog.AddGroup("Game"), "Language:", ListControl::Language);

    const ControlId ok = m_dialog.AddButton("OK", Dialog::ButtonRole::Accept);
    m_dialog.SetHandler(ok, [this] { m_model.OnOK(); });
    m_dialog.AddButton("Cancel", Dialog::ButtonRole::Cancel);
    const ControlId about = m_dialog.AddButton("About Setup...", Dialog::ButtonRole::Plain);
    // The icon is captured by value because the local one is gone when the constructor returns,
    // long before the button can be pressed.
    m_dialog.SetHandler(
        about, [this, icon]
        { platform::gtk::ShowAboutBox("About Setup", icon, CMSetupDialog::GetAboutLines(), &m_dialog); });

    m_dialog.SetTimer(100,
                      [this, activationRequests]
                      {
                          // Several requests arriving between two ticks bring the window forward
                          // once.
                          if (activationRequests() == 0)
                              return;
                          m_dialog.Present();
                          // Process tests follow the request this way.
                          if (std::getenv("HVR4_TEST_LOG_ACTIVATION") != nullptr)
                          {
                              std::fputs("Setup: activated by a second start\n", stderr);
                              std::fflush(stderr);
                          }
                      });
    Refresh();
}

void CMSetupWindow::AddList(ControlId group, const char* label, ListControl list)
{
    const ControlId id = m_dialog.AddList(m_dialog.AddRow(group, label));
    // The id is filed under the enumerator's value, the same index Refresh uses to ask the model
    // for this list.
    m_lists[static_cast<size_t>(list)] = id;
    m_dialog.SetHandler(id,
                        [this, id, list]
                        {
                            m_model.SelectItem(list, m_dialog.GetSelection(id));
                            Refresh();
                        });
}

void CMSetupWindow::AddButtons(ControlId group, const char* label,
                               std::initializer_list<std::pair<const char*, ButtonControl>> buttons)
{
    const ControlId row = m_dialog.AddRow(group, label);
    bool first = true;
    for (const auto& [text, button] : buttons)
    {
        // The flag is true for the first button of the row only, which is how the dialog learns
        // where a new set of radio buttons begins.
        const ControlId id = m_dialog.AddRadioButton(row, text, first);
        first = false;
        m_buttons[static_cast<size_t>(button)] = id;
        m_dialog.SetHandler(id,
                            [this, button = button]
                            {
                                m_model.ClickButton(button);
                                Refresh();
                            });
    }
}

void CMSetupWindow::Refresh()
{
    for (size_t i = 0; i < m_lists.size(); ++i)
    {
        const CMListState& state = m_model.GetList(static_cast<ListControl>(i));
        if (state.items != m_shownItems[i])
        {
            m_dialog.SetItems(m_lists[i], state.items);
            m_shownItems[i] = state.items;
        }
        // Set after the items, since the index refers to the new entries, and set even when the
        // items are unchanged, since the selection may have moved alone.
        m_dialog.SetSelection(m_lists[i], state.selection);
    }
    for (size_t i = 0; i < m_buttons.size(); ++i)
    {
        const CMButtonState& state = m_model.GetButton(static_cast<ButtonControl>(i));
        m_dialog.SetEnabled(m_buttons[i], state.enabled);
        // A set of radio buttons always has one checked: checking one is
        // enough, and unchecking would be refused.
        if (state.checked)
            m_dialog.SetChecked(m_buttons[i], true);
    }
}

platform::gtk::DialogResult CMSetupWindow::Run()
{
    return m_dialog.Run();
}

} // namespace setup
