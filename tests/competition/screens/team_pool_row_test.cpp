/*
 * Builds single pool rows in a widget fixture and checks their layout, marker colours and filter
 * matching without a selection screen around them. Each test adds a row, changes it through the
 * row or its list button, and reads the result back from the button.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "competition/screens/team_pool_row.h"
#include "core/search_filter.h"
#include "gui/buttons.h"
#include "gui/team_rows.h"
#include "tests/gui/widget_fixture.h"

namespace
{

TEST(TeamPoolRow, MarkersStandAtTheRightEndOfTheListButton)
{
    guitest::WidgetFixture fixture;
    // The offsets count from the button's right edge in steps of 12: with a width of 445 the last
    // marker stands at 433, and the first of four at 397.
    struct Case
    {
        uint32_t members;
        std::vector<float> fromRight;
    };
    for (const Case& c : {Case{4, {48.0f, 36.0f, 24.0f, 12.0f}}, Case{2, {24.0f, 12.0f}}})
    {
        CMTeamPoolRow* entry = fixture.Add(std::make_unique<CMTeamPoolRow>(
            fixture.GetWindowManager(), u"Norway", u"NOR", c.members, 10.0f, 20.0f, 500.0f, 25.0f));
        CMItemList& list = *entry->GetListButton();
        // In a row 500 wide the arrow takes 465 to 500 and the list button ends at 445, which
        // leaves a gap of 20.
        EXPECT_FLOAT_EQ(list.GetWidth(), 445.0f);
        EXPECT_FLOAT_EQ(list.GetHeight(), 25.0f);
        EXPECT_FLOAT_EQ(entry->GetArrowButton()->GetX(), 465.0f);
        EXPECT_FLOAT_EQ(entry->GetArrowButton()->GetWidth(), 35.0f);
        EXPECT_EQ(list.GetMemberCount(), c.members);
        for (uint32_t i = 0; i < c.members; ++i)
        {
            EXPECT_FLOAT_EQ(list.GetMarker(i)->GetX(), 445.0f - c.fromRight[i]) << i;
            EXPECT_EQ(list.GetMarker(i)->GetAlpha(), 204u);
        }
        // One past the last marker gives null, not a failure.
        EXPECT_EQ(list.GetMarker(c.members), nullptr);
        // The hover and pressed looks brighten every marker; normal dims them.
        list.ShowHighlighted();
        EXPECT_EQ(list.GetMarker(0)->GetAlpha(), 226u);
        list.ShowNormal();
        EXPECT_EQ(list.GetMarker(c.members - 1)->GetAlpha(), 204u);
        list.ShowPressed();
        EXPECT_EQ(list.GetMarker(c.members - 1)->GetAlpha(), 226u);
    }
}

TEST(TeamPoolRow, MemberStatesColourTheMarkers)
{
    guitest::WidgetFixture fixture;
    CMTeamPoolRow* entry = fixture.Add(
        std::make_unique<CMTeamPoolRow>(fixture.GetWindowManager(), u"Finland", u"FIN", 4, 0, 0, 400, 25));
    const std::u16string empty;
    const std::u16string player = u"Anna";
    // A null pointer and a pointer to an empty string are different states: the first turns the
    // marker red, the second 0xFFFF77, and a name 0xCCFFFF.
    entry->SetMemberState(0, nullptr);
    entry->SetMemberState(1, &empty);
    entry->SetMemberState(2, &player);
    // Index 7 lies past the four members: the call is ignored and the state reads back as 0.
    entry->SetMemberState(7, &player);
    const CMItemList& list = *entry->GetListButton();
    EXPECT_EQ(list.GetItemState(0), 0xFF0000u);
    EXPECT_EQ(list.GetItemState(1), 0xFFFF77u);
    EXPECT_EQ(list.GetItemState(2), 0xCCFFFFu);
    EXPECT_EQ(list.GetItemState(7), 0u);
}

TEST(TeamPoolRow, AFilterMatchesAWordOfTheNameOrTheNationCode)
{
    guitest::WidgetFixture fixture;
    CMTeamPoolRow* entry = fixture.Add(std::make_unique<CMTeamPoolRow>(
        fixture.GetWindowManager(), u"Czech Republic", u"CZE", 4, 0, 0, 400, 25));
    struct Case
    {
        const char16_t* filter;
        bool matches;
    };
    // Case does not matter, an empty filter matches everything, and a leading star lets "public"
    // match inside "Republic".
    for (const Case& c : {Case{u"", true}, Case{u"Rep", true}, Case{u"czech", true}, Case{u"CZE", true},
                          Case{u"*public", true}, Case{u"Slovakia", false}, Case{u"NOR", false}})
        EXPECT_EQ(entry->MatchesFilter(CMSearchFilter(c.filter)), c.matches);
}

} // namespace
