#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A small dialog toolkit on GTK 3 for the setup program: one modal window of
// framed groups, labelled rows of drop-down lists and radio buttons, and a
// row of buttons. Only the setup program links it; the game never does.
// Everything runs on the thread that called Init.
namespace platform::gtk
{

// Starts GTK without command-line arguments. False when no display can be
// opened. Calling it again does nothing more.
bool Init();
// Whether Init succeeded.
bool IsStarted();

// An image of 8-bit red, green, blue and alpha per pixel, rows from the top.
struct Icon
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

enum class DialogResult
{
    Accepted, // the accept button, or Enter outside the other buttons
    Cancelled // the cancel button, Escape or the close box
};

class Dialog
{
public:
    using ControlId = int;

    enum class ButtonRole
    {
        Plain,
        Accept, // the default button: Enter presses it unless another button has the focus
        Cancel  // Escape and the close box press it
    };

    // Needs Init.
    explicit Dialog(const std::string& title);
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    void SetIcon(const Icon& icon);

    // Groups stand from top to bottom, each a frame with its title; a row is
    // a label with its controls to the right, from left to right.
    ControlId AddGroup(const std::string& title);
    ControlId AddRow(ControlId group, const std::string& label);
    // A drop-down list whose positions are those of its items.
    ControlId AddList(ControlId row);
    // A radio button. `startsGroup` begins a new set of buttons of which one
    // is checked; otherwise it joins the set of the radio button before it.
    ControlId AddRadioButton(ControlId row, const std::string& text, bool startsGroup);
    // Buttons stand in a row below the groups, in the order added.
    ControlId AddButton(const std::string& text, ButtonRole role);

    // The setters never run handlers.
    void SetItems(ControlId list, const std::vector<std::string>& items);
    // -1 leaves the list without a selection.
    void SetSelection(ControlId list, int index);
    int GetSelection(ControlId list) const;
    void SetChecked(ControlId radioButton, bool checked);
    bool IsChecked(ControlId radioButton) const;
    void SetEnabled(ControlId control, bool enabled);
    bool IsEnabled(ControlId control) const;

    // Runs when the user picks a list item, checks a radio button or presses
    // a button. The handler of the accept or cancel button runs before the
    // dialog ends.
    void SetHandler(ControlId control, std::function<void()> handler);
    // Runs every `milliseconds` while the dialog runs.
    void SetTimer(uint32_t milliseconds, std::function<void()> tick);

    // Shows the dialog with the accept button focused and runs it until it
    // ends; then hides it.
    DialogResult Run();
    // Ends a running dialog with that result, running no handler.
    void End(DialogResult result);
    // Brings the dialog to the front, restoring it when minimised.
    void Present();

    // The GTK window, for boxes shown above the dialog.
    void* GetNativeWindow() const;

    // The toolkit's own.
    struct State;

private:
    std::unique_ptr<State> m_state;
};

} // namespace platform::gtk
