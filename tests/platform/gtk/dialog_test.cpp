#include "platform/gtk/dialog.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace
{

using platform::gtk::Dialog;
using platform::gtk::DialogResult;

class GtkDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (./test runs the suite under Xvfb)";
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
    const Dialog::ControlId other = dialog.AddRadioButton(dialog.AddRow(group, "Other:"), "Alone", true);
    int handled = 0;
    for (Dialog::ControlId id : {list, off, on, other})
        dialog.SetHandler(id, [&handled] { ++handled; });

    dialog.SetItems(list, {"a", "b", "c"});
    EXPECT_EQ(dialog.GetSelection(list), -1);
    dialog.SetSelection(list, 2);
    EXPECT_EQ(dialog.GetSelection(list), 2);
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
    dialog.SetEnabled(on, false);
    EXPECT_FALSE(dialog.IsEnabled(on));
    EXPECT_TRUE(dialog.IsEnabled(off));
    EXPECT_EQ(handled, 0);
    // Ids of other kinds change nothing.
    dialog.SetSelection(off, 1);
    EXPECT_EQ(dialog.GetSelection(off), -1);
    EXPECT_FALSE(dialog.IsChecked(list));
}

TEST_F(GtkDialog, RunsUntilEndedAndTimersTick)
{
    Dialog dialog("Test");
    dialog.AddButton("OK", Dialog::ButtonRole::Accept);
    int ticks = 0;
    dialog.SetTimer(1,
                    [&]
                    {
                        if (++ticks == 3)
                            dialog.End(DialogResult::Accepted);
                    });
    EXPECT_EQ(dialog.Run(), DialogResult::Accepted);
    EXPECT_EQ(ticks, 3);
}

} // namespace
