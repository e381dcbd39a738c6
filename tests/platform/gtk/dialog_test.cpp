/*
 * Drives the GTK dialog through its own interface and checks how setters, timers, handlers and the
 * Enter key act on it. The fixture skips the cases when there is no display and otherwise
 * initialises GTK before a dialog is built. Run holds the thread until End is called, so whatever
 * must happen while a dialog is up is done from a timer callback set beforehand. The Enter case
 * also searches the native widget tree for a control, gives it the focus and hands the window a
 * made-up key event.
 */
#include "platform/gtk/dialog.h"

#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace
{

using platform::gtk::Dialog;
using platform::gtk::DialogResult;

class GtkDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so Init is not tried
        // without a display.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (./test runs the suite under Xvfb)";
        // A fatal failure here also stops the test body, so no Dialog is built on a toolkit that
        // did not start.
        ASSERT_TRUE(platform::gtk::Init());
    }
};

TEST_F(GtkDialog, SettersChangeControlsWithoutRunningHandlers)
{
    Dialog dialog("Test");
    const Dialog::ControlId group = dialog.AddGroup("Group");
    const Dialog::ControlId row = dialog.AddRow(group, "Row:");
    const Dialog::ControlId list = dialog.AddList(row);
    const Dialog::ControlId off = dialog.AddRadioButton(row, "Off", true);
    const Dialog::ControlId on = dialog.AddRadioButton(row, "On", false);
    // This button sits in a row of its own and so belongs to a separate set. Both sets start with
    // a checked button.
    const Dialog::ControlId other = dialog.AddRadioButton(dialog.AddRow(group, "Other:"), "Alone", true);
    int handled = 0;
    // All four controls share one counter, which must still be 0 after the setters below have run.
    for (Dialog::ControlId id : {list, off, on, other})
        dialog.SetHandler(id, [&handled] { ++handled; });

    dialog.SetItems(list, {"a", "b", "c"});
    // Filling a list selects nothing; -1 stands for no selection.
    EXPECT_EQ(dialog.GetSelection(list), -1);
    dialog.SetSelection(list, 2);
    EXPECT_EQ(dialog.GetSelection(list), 2);
    // -1 is also valid as input and clears the selection.
    dialog.SetSelection(list, -1);
    EXPECT_EQ(dialog.GetSelection(list), -1);
    // Checking one button of a set unchecks the others of that set only.
    dialog.SetChecked(other, true);
    dialog.SetChecked(on, true);
    EXPECT_TRUE(dialog.IsChecked(on));
    EXPECT_FALSE(dialog.IsChecked(off));
    EXPECT_TRUE(dialog.IsChecked(other));
    dialog.SetChecked(off, true);
    EXPECT_FALSE(dialog.IsChecked(on));
    // Enabling works per button: the neighbour in the same set stays usable.
    dialog.SetEnabled(on, false);
    EXPECT_FALSE(dialog.IsEnabled(on));
    EXPECT_TRUE(dialog.IsEnabled(off));
    EXPECT_EQ(handled, 0);
    // Ids of other kinds change nothing.
    dialog.SetSelection(off, 1);
    // `off` is a radio button, so the list getter answers -1 and not the 1 just passed.
    EXPECT_EQ(dialog.GetSelection(off), -1);
    EXPECT_FALSE(dialog.IsChecked(list));
}

TEST_F(GtkDialog, RunsUntilEndedAndTimersTick)
{
    Dialog dialog("Test");
    dialog.AddButton("OK", Dialog::ButtonRole::Accept);
    int ticks = 0;
    // Set before Run, which does not return until the dialog is ended. The timer repeats by
    // itself: one call to SetTimer gives all three ticks.
    dialog.SetTimer(1,
                    [&]
                    {
                        if (++ticks == 3)
                            dialog.End(DialogResult::Accepted);
                    });
    EXPECT_EQ(dialog.Run(), DialogResult::Accepted);
    // Exactly 3 also shows that no further tick arrived after End.
    EXPECT_EQ(ticks, 3);
}

// The first widget below `widget` (itself included) that `matches` accepts,
// internal children too.
GtkWidget* FindWidget(GtkWidget* widget, const std::function<bool(GtkWidget*)>& matches)
{
    // The widget itself is tested before its children, so an outer match wins over one nested in
    // it.
    if (matches(widget))
        return widget;
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GList* children = nullptr;
    // gtk_container_forall also visits internal children, which gtk_container_get_children leaves
    // out. The lambda captures nothing, so that it converts to a C callback; the list head travels
    // through the user data pointer and is written back because the first append changes it.
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer list)
        { *static_cast<GList**>(list) = g_list_append(*static_cast<GList**>(list), child); },
        &children);
    GtkWidget* found = nullptr;
    for (GList* item = children; item != nullptr && found == nullptr; item = item->next)
        found = FindWidget(static_cast<GtkWidget*>(item->data), matches);
    // Frees the list nodes only; the widgets still belong to their containers.
    g_list_free(children);
    return found;
}

GtkWidget* FindButton(GtkWidget* window, const std::string& label)
{
    return FindWidget(window,
                      [&label](GtkWidget* widget)
                      {
                          // A button without a text label returns null, which must not be compared
                          // with a std::string. Radio buttons are GtkButtons too, so only the
                          // label tells them apart here.
                          return GTK_IS_BUTTON(widget) &&
                                 gtk_button_get_label(GTK_BUTTON(widget)) != nullptr &&
                                 label == gtk_button_get_label(GTK_BUTTON(widget));
                      });
}

// The control a case puts the focus on: a list, a radio button or the button
// of that label.
GtkWidget* FindFocusTarget(GtkWidget* window, const std::string& name)
{
    if (name == "list")
        return FindWidget(window, [](GtkWidget* widget) { return GTK_IS_COMBO_BOX(widget); });
    if (name == "radio")
        return FindWidget(window, [](GtkWidget* widget) { return GTK_IS_RADIO_BUTTON(widget); });
    return FindButton(window, name);
}

// Enter as the window gets it from the keyboard.
void PressEnter(GtkWidget* window)
{
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    // gdk_event_free drops a reference to the event's window, so the event needs one of its own.
    // The GdkWindow exists only once the widget is realized, hence the call from a running dialog.
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    event->key.keyval = GDK_KEY_Return;
    event->key.time = GDK_CURRENT_TIME;
    // Delivers the event directly, not through the main loop's queue, so the window has handled
    // the key when this returns.
    gtk_widget_event(window, event);
    gdk_event_free(event);
}

TEST_F(GtkDialog, EnterPressesTheFocusedButtonAndOkFromAField)
{
    const struct
    {
        const char* focus;
        DialogResult result;
        // The handlers append to one string, so a button pressed twice would give "okok" and fail.
        const char* pressed;
    } cases[] = {
        {"OK", DialogResult::Accepted, "ok"},      {"Cancel", DialogResult::Cancelled, "cancel"},
        {"More", DialogResult::Cancelled, "more"}, // the dialog goes on; the test then ends it
        {"list", DialogResult::Accepted, "ok"},    {"radio", DialogResult::Accepted, "ok"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.focus);
        Dialog dialog("Test");
        const Dialog::ControlId row = dialog.AddRow(dialog.AddGroup("Group"), "Row:");
        const Dialog::ControlId list = dialog.AddList(row);
        dialog.SetItems(list, {"a", "b"});
        dialog.SetSelection(list, 0);
        dialog.AddRadioButton(row, "Radio", true);
        std::string pressed;
        dialog.SetHandler(dialog.AddButton("OK", Dialog::ButtonRole::Accept), [&] { pressed += "ok"; });
        dialog.SetHandler(dialog.AddButton("Cancel", Dialog::ButtonRole::Cancel),
                          [&] { pressed += "cancel"; });
        dialog.SetHandler(dialog.AddButton("More", Dialog::ButtonRole::Plain), [&] { pressed += "more"; });
        auto* window = static_cast<GtkWidget*>(dialog.GetNativeWindow());
        int ticks = 0;
        // The timer can only supply Cancelled, so an Accepted result must come from the key press.
        // For "Cancel" the result is the same either way, and `pressed` is what tells the two
        // apart.
        dialog.SetTimer(1,
                        [&]
                        {
                            // Counted before anything can fail, so that the next tick takes the
                            // other branch.
                            ++ticks;
                            if (ticks == 1)
                            {
                                GtkWidget* target = FindFocusTarget(window, c.focus);
                                // ASSERT leaves only this lambda. The next tick still ends the
                                // dialog, so a missing control fails the case without hanging Run.
                                ASSERT_NE(target, nullptr);
                                gtk_widget_grab_focus(target);
                                PressEnter(window);
                            }
                            else
                            {
                                dialog.End(DialogResult::Cancelled);
                            }
                        });
        EXPECT_EQ(dialog.Run(), c.result);
        EXPECT_EQ(pressed, c.pressed);
    }
}

} // namespace
