#pragma once

#include <array>
#include <functional>
#include <vector>

#include "platform/gtk/dialog.h"
#include "setup/setup_dialog.h"

namespace setup
{

// The dialog's window: shows the model's controls in GTK and hands the
// user's choices back to it. OK (or Enter) runs the model's OnOK; Cancel,
// Escape and the close box write nothing.
class CMSetupWindow
{
public:
    // Needs GTK started. `activationRequests` is asked every tenth of a
    // second how many later copies asked this one to come to the front.
    CMSetupWindow(CMSetupDialog& model, std::function<int()> activationRequests);

    // Runs the dialog until it ends.
    platform::gtk::DialogResult Run();
    platform::gtk::Dialog& GetDialog() { return m_dialog; }

private:
    using ControlId = platform::gtk::Dialog::ControlId;

    void AddList(ControlId group, const char* label, ListControl list);
    void AddButtons(ControlId group, const char* label,
                    std::initializer_list<std::pair<const char*, ButtonControl>> buttons);
    // Copies the model's state into the controls.
    void Refresh();

    CMSetupDialog& m_model;
    platform::gtk::Dialog m_dialog;
    std::array<ControlId, static_cast<size_t>(ListControl::Count)> m_lists{};
    std::array<ControlId, static_cast<size_t>(ButtonControl::Count)> m_buttons{};
    // What each list shows, so a refresh rebuilds only lists that changed.
    std::array<std::vector<std::string>, static_cast<size_t>(ListControl::Count)> m_shownItems;
};

} // namespace setup
