// The ski jumper list and editor: the word filter, the colours of jumpers a
// player controls, names without a nation, unique file names, saves that
// move a jumper to a new nation, the year and skill controls, the nation
// dialog, and what damaged files and failed saves leave behind.
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/name_with_nation.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "frontend/ski_jumper_edit_screen.h"
#include "frontend/ski_jumper_list_screen.h"
#include "gui/drop_down_list.h"
#include "gui/edit_box.h"
#include "gui/grid_viewport.h"
#include "gui/list_buttons.h"
#include "gui/scroll_bars.h"
#include "gui/selection_dialog.h"
#include "gui/sliders.h"
#include "gui/unread_entry.h"
#include "jumpers/player.h"
#include "jumpers/player_map.h"
#include "jumpers/ski_jumper.h"
#include "tests/frontend/screens_fixture.h"

namespace
{

std::u16string JumperPath(const std::u16string& key)
{
    return fetest::UserData::User(u"Hovarin\\Ski Jumpers\\") + key + u".xml";
}

std::filesystem::path NativeJumper(const std::u16string& key)
{
    return fetest::UserData::Native(u"Hovarin\\Ski Jumpers\\" + key + u".xml");
}

// Tells what the editor reported.
class KeyLog : public CMSkiJumperKeyListener
{
public:
    void UpdateSkiJumper(const std::u16string& oldKey, const std::u16string& newKey) override
    {
        changes.push_back(oldKey + u" -> " + newKey);
    }
    std::vector<std::u16string> changes;
};

class SkiJumperScreensTest : public fetest::MadeFrontEnd
{
protected:
    CMSkiJumperListScreen& List()
    {
        return *static_cast<CMSkiJumperListScreen*>(m_frontEnd->GetScreen(ScreenId::SkiJumperList));
    }
    CMSkiJumperEditScreen& Editor() { return *m_frontEnd->GetSkiJumperEditScreen(); }

    void Rescan()
    {
        m_frontEnd->GetPlayerFiles()->Rescan();
        m_frontEnd->GetSkiJumperFiles()->Rescan();
    }

    void MakeJumper(const std::u16string& key, uint32_t year = 0, float skill = 1000.0f)
    {
        CMSkiJumper jumper;
        const CMNameWithNation split(key);
        jumper.SetName(split.GetName());
        jumper.SetNation(split.GetNation());
        jumper.SetYearOfBirth(year);
        for (uint32_t k = 0; k < 3; ++k)
            jumper.SetSkill(k, skill + 10.0f * static_cast<float>(k));
        jumper.Save(JumperPath(key));
    }

    void MakePlayer(const std::u16string& name)
    {
        CMPlayer player;
        player.SetName(name);
        player.SaveAs(fetest::UserData::User(u"Hovarin\\Players\\") + name + u".plr");
    }

    std::vector<std::u16string> ShownNames()
    {
        std::vector<std::u16string> names;
        for (size_t i = 0; i < List().GetEntryCount(); ++i)
        {
            if (List().GetEntry(i)->GetParent() == List().GetListView())
                names.push_back(List().GetEntry(i)->GetName());
        }
        return names;
    }

    void OpenEditor(const std::u16string& key)
    {
        Editor().Edit(key);
        m_frontEnd->PushScreen(ScreenId::SkiJumperEdit);
        Pump();
    }

    std::u16string T(const char16_t* key) { return WindowManager()->GetLanguageTable()->GetText(key); }

    bool EditorShown() { return m_frontEnd->GetDepth() > 0 && m_frontEnd->GetCurrentScreen() == &Editor(); }

    void LeaveEditor()
    {
        m_frontEnd->PopScreen(kPopDone);
        Pump();
        Rescan();
    }

    // Picks a nation in the dialog as the player would: its text typed.
    void ChooseNation(const std::u16string& text)
    {
        Editor().OnNationClicked();
        Editor().GetNationDialog()->GetEditBox()->SetText(text, false);
        Editor().OnNationChosen(false);
        CloseModalDialog(Editor().GetNationDialog());
    }
};

TEST_F(SkiJumperScreensTest, TheFilterMatchesWordBeginningsCodesAndStarredWords)
{
    for (const char16_t* key :
         {u"Matti Nykanen-FIN", u"Janne Ahonen-FIN", u"Finn Olsen-NOR", u"Kari Hakkinen-NOR", u"Plain"})
        MakeJumper(key);
    Rescan();
    m_frontEnd->PushScreen(ScreenId::SkiJumperList);
    Pump();
    const struct
    {
        const char16_t* filter;
        std::vector<std::u16string> shown;
    } cases[] = {
        {u"fin", {u"Finn Olsen", u"Janne Ahonen", u"Matti Nykanen"}},
        {u"*nen", {u"Janne Ahonen", u"Kari Hakkinen", u"Matti Nykanen"}},
        {u"janne fin", {u"Janne Ahonen"}},
        {u"zzz", {}},
        {u"", {u"Finn Olsen", u"Janne Ahonen", u"Kari Hakkinen", u"Matti Nykanen", u"Plain"}},
    };
    for (const auto& c : cases)
    {
        List().GetFilterBox()->SetText(c.filter, true);
        Pump();
        EXPECT_EQ(ShownNames(), c.shown)
            << std::string(c.filter, c.filter + std::char_traits<char16_t>::length(c.filter));
        EXPECT_EQ(List().GetScrollBar()->GetItemCount(), c.shown.empty() ? 0u : 1u);
    }
    // A name without a nation suffix is all name.
    CMFlagListButton* plain = List().GetEntry(4);
    EXPECT_EQ(plain->GetName(), u"Plain");
    EXPECT_EQ(plain->GetNationCode(), u"");
    EXPECT_EQ(plain->GetKey(), u"Plain");
}

TEST_F(SkiJumperScreensTest, JumpersOfPlayersAreColouredAndAMapThatIsGoneColoursNone)
{
    MakeJumper(u"Ann-FIN");
    MakeJumper(u"Bo-SWE");
    MakeJumper(u"Cy-NOR");
    MakePlayer(u"Pat");
    Rescan();
    m_frontEnd->PushScreen(ScreenId::SkiJumperList);
    Pump();
    for (size_t i = 0; i < List().GetEntryCount(); ++i)
        EXPECT_EQ(List().GetEntry(i)->GetBaseColour(), CMSkiJumperListScreen::kComputerColour);
    m_frontEnd->PopScreen(kPopDone);

    CMPlayerMap map;
    map.Set(u"Ann-FIN", u"Pat");
    // A player whose file is gone counts as none.
    map.Set(u"Bo-SWE", u"Ghost");
    map.Save(fetest::MapPath());
    m_frontEnd->PushScreen(ScreenId::SkiJumperList);
    Pump();
    EXPECT_EQ(List().GetEntry(0)->GetBaseColour(), CMSkiJumperListScreen::kPlayerColour);
    EXPECT_EQ(List().GetEntry(1)->GetBaseColour(), CMSkiJumperListScreen::kComputerColour);
    EXPECT_EQ(List().GetEntry(2)->GetBaseColour(), CMSkiJumperListScreen::kComputerColour);
    // The clean-up stays in memory.
    CMPlayerMap onDisk;
    onDisk.Load(fetest::MapPath());
    EXPECT_EQ(onDisk.GetEntries().size(), 2u);
}

TEST_F(SkiJumperScreensTest, ADamagedMapIsReportedOnceAndLeftAlone)
{
    MakeJumper(u"Ann-FIN");
    Rescan();
    fetest::WriteBytes(fetest::UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml"), "<playermap");
    m_frontEnd->PushScreen(ScreenId::SkiJumperList);
    Pump();
    EXPECT_EQ(WideToUtf8(MessageText()),
              WideToUtf8(ReplaceAll(T(u"RDBAD"), u"%1", u"\"Hovarin/Offline Game/Player Map.xml\"")));
    EXPECT_EQ(List().GetEntry(0)->GetBaseColour(), CMSkiJumperListScreen::kComputerColour);
    m_frontEnd->CloseMessage();
    List().OnPlayerMapChanged();
    Pump();
    EXPECT_EQ(MessageText(), u"");
    EXPECT_EQ(fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml")),
              "<playermap");
}

// The editor writes only the files its change reaches: the jumper's file for
// the jumper, the map for its player. A map that may not be written is no
// failure when nothing of it changed, and one that fails is all the box
// tells.
TEST_F(SkiJumperScreensTest, OnlyTheFilesTheChangeReachesAreWritten)
{
    MakeJumper(u"Anna-FIN");
    MakePlayer(u"Pat");
    Rescan();
    const std::filesystem::path mapFile = fetest::UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml");
    struct Case
    {
        const char* name;
        bool skill;
        bool player;
        bool readOnlyMap;
        bool jumperWritten;
        bool mapWritten;
        bool told;
    };
    const Case cases[] = {
        {"a skill", true, false, false, true, false, false},
        {"a skill, the map read-only", true, false, true, true, false, false},
        {"the player", false, true, false, false, true, false},
        {"the player, the map read-only", false, true, true, false, false, true},
    };
    float skill = 1000.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMPlayerMap map;
        map.Set(u"Cy-NOR", u"Pat");
        map.Save(fetest::MapPath());
        // Forms of their own, which a write would not keep.
        fetest::WriteBytes(mapFile, fetest::ReadBytes(mapFile) + "\n");
        fetest::WriteBytes(NativeJumper(u"Anna-FIN"), fetest::ReadBytes(NativeJumper(u"Anna-FIN")) + "\n");
        const std::string mapBefore = fetest::ReadBytes(mapFile);
        const std::string jumperBefore = fetest::ReadBytes(NativeJumper(u"Anna-FIN"));
        if (c.readOnlyMap)
            std::filesystem::permissions(mapFile, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
        OpenEditor(u"Anna-FIN");
        if (c.skill)
            Editor().GetSkillSlider(1)->SetValue(skill += 100.0f);
        if (c.player)
            Editor().GetPlayerList()->SelectByKey(u"Pat");
        LeaveEditor();
        EXPECT_EQ(fetest::ReadBytes(NativeJumper(u"Anna-FIN")) != jumperBefore, c.jumperWritten);
        EXPECT_EQ(fetest::ReadBytes(mapFile) != mapBefore, c.mapWritten);
        EXPECT_EQ(WideToUtf8(MessageText()),
                  c.told ? WideToUtf8(
                               ReplaceAll(T(u"EDNOWRITE"), u"%1", u"\"Hovarin/Offline Game/Player Map.xml\""))
                         : "");
        if (c.mapWritten)
        {
            CMPlayerMap after;
            after.Load(fetest::MapPath());
            EXPECT_EQ(after.GetPlayer(u"Anna-FIN"), u"Pat");
        }
        m_frontEnd->CloseMessage();
        std::filesystem::permissions(mapFile, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
}

// A folder or a pipe in the place of the player map is no damaged map: it is
// never moved aside nor written over, and it is told as what it is. Put
// there while the editor shows, it stops only a change of the player; met
// when a jumper is opened, the player is shown as not known and cannot be
// chosen, and the rest of the jumper is saved.
TEST_F(SkiJumperScreensTest, AFolderOrAPipeInTheMapsPlaceIsLeftThereAndToldAsWhatItIs)
{
    MakeJumper(u"Anna-FIN");
    MakePlayer(u"Pat");
    Rescan();
    const std::filesystem::path mapFile = fetest::UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml");
    const std::u16string shown = u"\"Hovarin/Offline Game/Player Map.xml\"";
    const struct
    {
        const char* name;
        bool folder;
        const char16_t* read;
        const char16_t* written;
    } things[] = {
        {"folder", true, u"RDDIR", u"EDDIR"},
        {"pipe", false, u"RDNOFILE", u"EDNOFILE"},
    };
    const auto place = [&](bool folder)
    {
        std::filesystem::remove_all(mapFile);
        if (folder)
            std::filesystem::create_directories(mapFile / "inside");
        else
            ASSERT_TRUE(hvr4test::MakePipe(mapFile));
    };
    const auto leftAlone = [&](bool folder)
    {
        EXPECT_EQ(std::filesystem::is_directory(mapFile), folder);
        EXPECT_EQ(std::filesystem::is_fifo(mapFile), !folder);
        for (const std::string& name : fetest::FilesIn(u"Hovarin\\Offline Game"))
            EXPECT_EQ(name.rfind("Player Map-", 0), std::string::npos) << name;
    };
    for (const auto& thing : things)
    {
        SCOPED_TRACE(thing.name);
        CMPlayerMap().Save(fetest::MapPath());
        // Put there while the editor shows: a skill is saved and nothing told.
        OpenEditor(u"Anna-FIN");
        place(thing.folder);
        Editor().GetSkillSlider(0)->SetValue(1300.0f);
        LeaveEditor();
        EXPECT_EQ(MessageText(), u"");
        leftAlone(thing.folder);
        CMSkiJumper saved;
        saved.Load(JumperPath(u"Anna-FIN"));
        EXPECT_FLOAT_EQ(saved.GetSkill(0), 1300.0f);

        // A jumper opened over it: its player is not known.
        OpenEditor(u"Anna-FIN");
        EXPECT_EQ(WideToUtf8(MessageText()),
                  WideToUtf8(ReplaceAll(T(thing.read), u"%1", shown) + u"\n\n" + T(u"WCJMAPX")));
        m_frontEnd->CloseMessage();
        EXPECT_EQ(Editor().GetPlayerList()->GetSelectedIndex(), -1);
        EXPECT_FALSE(Editor().GetPlayerList()->IsEnabled());
        EXPECT_TRUE(Editor().GetSkillSlider(0)->IsVisible());
        Editor().GetYearBox()->SetText(u"1991", true);
        LeaveEditor();
        EXPECT_EQ(MessageText(), u"");
        saved.Load(JumperPath(u"Anna-FIN"));
        EXPECT_EQ(saved.GetYearOfBirth(), 1991u);
        leftAlone(thing.folder);

        // A new player chosen before it came: told as the write that could
        // not be made.
        std::filesystem::remove_all(mapFile);
        CMPlayerMap().Save(fetest::MapPath());
        OpenEditor(u"Anna-FIN");
        EXPECT_TRUE(Editor().GetPlayerList()->IsEnabled());
        Editor().GetPlayerList()->SelectByKey(u"Pat");
        place(thing.folder);
        LeaveEditor();
        EXPECT_EQ(WideToUtf8(MessageText()), WideToUtf8(ReplaceAll(T(thing.written), u"%1", shown)));
        m_frontEnd->CloseMessage();
        leftAlone(thing.folder);
        std::filesystem::remove_all(mapFile);
    }
}

TEST_F(SkiJumperScreensTest, ANewJumperNamedLikeAnotherGetsACounterBeforeTheNation)
{
    MakeJumper(u"Anna-FIN");
    MakePlayer(u"Pat");
    Rescan();
    OpenEditor(u"");
    Editor().GetNameBox()->SetText(u"Anna", true);
    ChooseNation(u"Finland");
    LeaveEditor();
    EXPECT_TRUE(std::filesystem::exists(NativeJumper(u"Anna[2]-FIN")));
    // A new jumper of the default player's.
    CMPlayerMap map;
    map.Load(fetest::MapPath());
    EXPECT_EQ(map.GetPlayer(u"Anna[2]-FIN"), u"Player");

    // A stored jumper named [1] reopens so.
    MakeJumper(u"[1]-");
    Rescan();
    OpenEditor(u"[1]-");
    EXPECT_EQ(Editor().GetNameBox()->GetText(), u"[1]");
    EXPECT_EQ(Editor().GetNationCode(), u"");
    EXPECT_EQ(Editor().GetNationField()->GetTextLabel()->GetText(), u"-");
}

TEST_F(SkiJumperScreensTest, LeavingWithoutAChangeWritesNothing)
{
    MakeJumper(u"Anna-FIN", 1990, 1200.0f);
    // The same jumper in a form of its own, which a save would rewrite.
    const std::string stored = fetest::ReadBytes(NativeJumper(u"Anna-FIN")) + "\n<!-- kept -->\n";
    fetest::WriteBytes(NativeJumper(u"Anna-FIN"), stored);
    // A name that is not UTF-8, which no control can hold as it is.
    fetest::WriteBytes(NativeJumper(u"Anna-FIN").parent_path() / "Bad\xff name-NOR.xml", stored);
    Rescan();
    const std::u16string bad = u"Bad" + std::u16string(1, char16_t(0xDCFF)) + u" name-NOR";
    ASSERT_TRUE(m_frontEnd->GetSkiJumperFiles()->Contains(bad));
    OpenEditor(u"Anna-FIN");
    EXPECT_EQ(Editor().GetYearBox()->GetText(), u"1990");
    EXPECT_EQ(Editor().GetSkillValue(1)->GetText(), u"1210");
    LeaveEditor();
    OpenEditor(bad);
    LeaveEditor();
    // A new jumper left as it came.
    OpenEditor(u"");
    LeaveEditor();
    OpenEditor(u"");
    m_frontEnd->PopScreen(kPopDone);
    Pump();
    Rescan();
    EXPECT_EQ(fetest::FilesIn(u"Hovarin\\Ski Jumpers"),
              (std::vector<std::string>{"Anna-FIN.xml", "Bad\xff name-NOR.xml"}));
    EXPECT_EQ(fetest::ReadBytes(NativeJumper(u"Anna-FIN")), stored);
    EXPECT_EQ(MessageText(), u"");

    // Changed, the jumper of the odd name keeps its file and its nation.
    OpenEditor(bad);
    Editor().GetYearBox()->SetText(u"1985", true);
    LeaveEditor();
    EXPECT_EQ(fetest::FilesIn(u"Hovarin\\Ski Jumpers"),
              (std::vector<std::string>{"Anna-FIN.xml", "Bad\xff name-NOR.xml"}));
    CMSkiJumper saved;
    saved.Load(JumperPath(bad));
    EXPECT_EQ(saved.GetYearOfBirth(), 1985u);
    EXPECT_EQ(saved.GetNation(), u"NOR");
}

TEST_F(SkiJumperScreensTest, ANameThatCannotBeKeptIsAskedForAgain)
{
    MakeJumper(u"Anna-FIN");
    Rescan();
    const std::u16string asked = WindowManager()->GetLanguageTable()->GetText(u"WCJ008");
    // A new jumper with a year but no name: BACK and Escape ask for a name
    // and stay.
    OpenEditor(u"");
    Editor().GetYearBox()->SetText(u"1999", true);
    Editor().OnBack(0);
    Pump();
    EXPECT_TRUE(EditorShown());
    EXPECT_EQ(MessageText(), asked);
    m_frontEnd->CloseMessage();
    EXPECT_TRUE(Editor().OnKeyDown(0x1B, 1, 0, 0));
    Pump();
    EXPECT_TRUE(EditorShown());
    EXPECT_EQ(MessageText(), asked);
    m_frontEnd->CloseMessage();
    Editor().GetNameBox()->SetText(u"Cid", true);
    Editor().OnBack(0);
    Pump();
    Rescan();
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(fetest::FilesIn(u"Hovarin\\Ski Jumpers"),
              (std::vector<std::string>{"Anna-FIN.xml", "Cid-.xml"}));

    // A stored jumper whose name was cleared: asked too; left by other means,
    // it keeps its name and takes the rest.
    OpenEditor(u"Anna-FIN");
    Editor().GetNameBox()->SetText(u"", true);
    Editor().GetYearBox()->SetText(u"2002", true);
    Editor().OnBack(0);
    Pump();
    EXPECT_TRUE(EditorShown());
    EXPECT_EQ(MessageText(), asked);
    m_frontEnd->CloseMessage();
    LeaveEditor();
    EXPECT_EQ(fetest::FilesIn(u"Hovarin\\Ski Jumpers"),
              (std::vector<std::string>{"Anna-FIN.xml", "Cid-.xml"}));
    CMSkiJumper saved;
    saved.Load(JumperPath(u"Anna-FIN"));
    EXPECT_EQ(saved.GetYearOfBirth(), 2002u);
}

TEST_F(SkiJumperScreensTest, ANationChangeMovesTheFileTheMapEntryAndTellsTheListeners)
{
    MakeJumper(u"Anna-FIN");
    MakePlayer(u"Pat");
    Rescan();
    CMPlayerMap map;
    map.Set(u"Anna-FIN", u"Pat");
    map.Save(fetest::MapPath());
    KeyLog log;
    m_frontEnd->AddSkiJumperKeyListener(&log);
    OpenEditor(u"Anna-FIN");
    EXPECT_EQ(Editor().GetPlayerList()->GetSelectedKey(), u"Pat");
    ChooseNation(u"Norway");
    LeaveEditor();
    m_frontEnd->RemoveSkiJumperKeyListener(&log);

    EXPECT_EQ(fetest::FilesIn(u"Hovarin\\Ski Jumpers"), (std::vector<std::string>{"Anna-NOR.xml"}));
    CMPlayerMap after;
    after.Load(fetest::MapPath());
    EXPECT_EQ(after.GetEntries(), (CMPlayerMap::Entries{{u"Anna-NOR", u"Pat"}}));
    EXPECT_EQ(log.changes, (std::vector<std::u16string>{u"Anna-FIN -> Anna-NOR"}));
}

TEST_F(SkiJumperScreensTest, TheYearBoxDropsZerosAndTheComputerShowsTheSkills)
{
    MakeJumper(u"Anna-FIN");
    MakePlayer(u"Pat");
    Rescan();
    OpenEditor(u"Anna-FIN");
    const struct
    {
        const char16_t* typed;
        const char16_t* shown;
    } years[] = {{u"0", u""}, {u"0123", u"123"}, {u"2001", u"2001"}};
    for (const auto& year : years)
    {
        Editor().GetYearBox()->SetText(year.typed, true);
        Pump();
        EXPECT_EQ(Editor().GetYearBox()->GetText(), year.shown);
    }
    // The computer: skills shown.
    EXPECT_EQ(Editor().GetPlayerList()->GetSelectedIndex(), 0);
    EXPECT_TRUE(Editor().GetSkillSlider(0)->IsVisible());
    Editor().GetSkillSlider(0)->SetValue(1500.0f);
    Editor().GetPlayerList()->SelectByKey(u"Pat");
    Pump();
    EXPECT_FALSE(Editor().GetSkillSlider(0)->IsVisible());
    EXPECT_FALSE(Editor().GetSkillHeading()->IsVisible());
    LeaveEditor();
    CMSkiJumper saved;
    saved.Load(JumperPath(u"Anna-FIN"));
    EXPECT_EQ(saved.GetYearOfBirth(), 2001u);
    // Still saved for a jumper of a player.
    EXPECT_FLOAT_EQ(saved.GetSkill(0), 1500.0f);

    // "0123" left without Enter saves 123.
    OpenEditor(u"Anna-FIN");
    Editor().GetYearBox()->SetText(u"0123", false);
    LeaveEditor();
    saved.Load(JumperPath(u"Anna-FIN"));
    EXPECT_EQ(saved.GetYearOfBirth(), 123u);
}

TEST_F(SkiJumperScreensTest, TheNationDialogOffersEveryCodeAndAnEmptyChoiceIsADash)
{
    OpenEditor(u"");
    Editor().OnNationClicked();
    EXPECT_EQ(Editor().GetNationDialog()->GetRowCount(), 196u);
    Editor().GetNationDialog()->GetEditBox()->SetText(u"", false);
    Editor().OnNationChosen(false);
    CloseModalDialog(Editor().GetNationDialog());
    EXPECT_EQ(Editor().GetNationCode(), u"");
    EXPECT_EQ(Editor().GetNationField()->GetTextLabel()->GetText(), u"-");

    // Codes without a country text all read "!", and the dialog keeps one.
    WindowManager()->GetLanguageTable()->Clear();
    Editor().OnNationClicked();
    EXPECT_EQ(Editor().GetNationDialog()->GetRowCount(), 1u);
    CloseModalDialog(Editor().GetNationDialog());
    m_frontEnd->PopScreen(kPopDiscard);
}

TEST_F(SkiJumperScreensTest, ADamagedJumperIsReportedAndTheEditorNotShown)
{
    fetest::WritePlainXml(JumperPath(u"Broken-FIN"), "<skijumper version=\"HVR4-9.9.9\"/>\n");
    fetest::WriteBytes(NativeJumper(u"Cut-FIN"), "<skijumper");
    Rescan();
    m_frontEnd->PushScreen(ScreenId::SkiJumperList);
    Pump();
    for (size_t index = 0; index < 2; ++index)
    {
        const std::u16string key = List().GetEntry(index)->GetKey();
        // Shown on his entry before and after the click.
        EXPECT_EQ(List().GetEntry(index)->GetName(),
                  key.substr(0, key.find(u'-')) + u" (" + T(u"RDROWBAD") + u")");
        EXPECT_EQ(List().GetEntry(index)->GetBaseColour(), kUnreadEntryColour);
        List().OnEntryClicked(static_cast<int32_t>(index));
        Pump();
        EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &List());
        // Named as the player knows the file, without the machine's path.
        EXPECT_EQ(WideToUtf8(MessageText()),
                  WideToUtf8(ReplaceAll(T(u"RDBAD"), u"%1", u"\"Hovarin/Ski Jumpers/" + key + u".xml\"")));
        EXPECT_EQ(List().GetEntry(index)->GetBaseColour(), kUnreadEntryColour);
        m_frontEnd->CloseMessage();
    }
    EXPECT_EQ(fetest::FilesIn(u"Hovarin\\Ski Jumpers"),
              (std::vector<std::string>{"Broken-FIN.xml", "Cut-FIN.xml"}));
}

TEST_F(SkiJumperScreensTest, AFailedSaveLeavesTheFilesAndTheMapAndIsShown)
{
    MakeJumper(u"Anna-FIN");
    MakePlayer(u"Pat");
    Rescan();
    CMPlayerMap map;
    map.Set(u"Anna-FIN", u"Pat");
    map.Save(fetest::MapPath());
    const std::string jumperBefore = fetest::ReadBytes(NativeJumper(u"Anna-FIN"));
    const std::string mapBefore =
        fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml"));
    KeyLog log;
    m_frontEnd->AddSkiJumperKeyListener(&log);
    OpenEditor(u"Anna-FIN");
    Editor().GetNameBox()->SetText(u"Bea", true);
    {
        fetest::FailingPlainWriter failing;
        fetest::PlainWriterSwap swap(&failing);
        m_frontEnd->PopScreen(kPopDone);
    }
    Pump();
    m_frontEnd->RemoveSkiJumperKeyListener(&log);
    EXPECT_EQ(WideToUtf8(MessageText()),
              WideToUtf8(ReplaceAll(T(u"EDNOWRITE"), u"%1", u"\"Hovarin/Ski Jumpers/Bea-FIN.xml\"")));
    EXPECT_EQ(fetest::FilesIn(u"Hovarin\\Ski Jumpers"), (std::vector<std::string>{"Anna-FIN.xml"}));
    EXPECT_EQ(fetest::ReadBytes(NativeJumper(u"Anna-FIN")), jumperBefore);
    EXPECT_EQ(fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml")),
              mapBefore);
    EXPECT_TRUE(log.changes.empty());
}

// In a running season the editor works on the season's copies: a failed
// save is told by the ski jumper, or by the season's player map that his
// change also rewrites, never by the season's folder; either way both files
// stay as they were.
TEST_F(SkiJumperScreensTest, InARunningSeasonAFailedSaveIsToldByWhatTheFileIs)
{
    m_frontEnd->SetRuntimeMode(true);
    CMSkiJumper jumper;
    jumper.SetName(u"Anna");
    jumper.SetNation(u"FIN");
    jumper.Save(fetest::UserData::User(u"Hovarin\\Runtime\\Ski Jumpers\\") + u"Anna-FIN.xml");
    CMPlayerMap().Save(fetest::UserData::User(u"Hovarin\\Runtime\\") + u"Player Map.xml");
    const std::filesystem::path file =
        fetest::UserData::Native(u"Hovarin\\Runtime\\Ski Jumpers\\Anna-FIN.xml");
    const std::string before = fetest::ReadBytes(file);
    MakePlayer(u"Pat");
    Rescan();
    const std::filesystem::path mapFile = fetest::UserData::Native(u"Hovarin\\Runtime\\Player Map.xml");
    const std::string mapBefore = fetest::ReadBytes(mapFile);
    struct Case
    {
        const char16_t* refused;
        const char16_t* key;
        std::u16string shown;
    };
    const Case cases[] = {
        {u"Anna-FIN.xml", u"EDNOWRITE", u"the ski jumper Anna-FIN of the running season"},
        {u"Player Map.xml", u"EDALSONOWRITE", u"the player map of the running season"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.shown));
        OpenEditor(u"Anna-FIN");
        Editor().GetYearBox()->SetText(u"1990", true);
        // The map is written only when the jumper's player changes.
        Editor().GetPlayerList()->SelectByKey(u"Pat");
        {
            fetest::RefusingPlainWriter refusing(c.refused);
            fetest::PlainWriterSwap swap(&refusing);
            m_frontEnd->PopScreen(kPopDone);
        }
        Pump();
        EXPECT_EQ(WideToUtf8(MessageText()), WideToUtf8(ReplaceAll(T(c.key), u"%1", c.shown)));
        EXPECT_EQ(fetest::ReadBytes(file), before);
        EXPECT_EQ(fetest::ReadBytes(mapFile), mapBefore);
        m_frontEnd->CloseMessage();
    }
    m_frontEnd->SetRuntimeMode(false);
}

// The running season's player map that cannot be read is never moved aside
// nor written over from the editor: the jumper's player shows as not known,
// and a new key, which would move the jumper's entry, is told as a change of
// the map that is not kept; the jumper keeps both its files then, as after
// any failed map.
TEST_F(SkiJumperScreensTest, InARunningSeasonAMapThatCannotBeReadIsLeftAsItIs)
{
    m_frontEnd->SetRuntimeMode(true);
    CMSkiJumper jumper;
    jumper.SetName(u"Anna");
    jumper.SetNation(u"FIN");
    jumper.Save(fetest::UserData::User(u"Hovarin\\Runtime\\Ski Jumpers\\") + u"Anna-FIN.xml");
    const std::filesystem::path mapFile = fetest::UserData::Native(u"Hovarin\\Runtime\\Player Map.xml");
    fetest::WriteBytes(mapFile, "<playermap");
    Rescan();
    const std::u16string shown = u"the player map of the running season";
    OpenEditor(u"Anna-FIN");
    EXPECT_EQ(WideToUtf8(MessageText()),
              WideToUtf8(ReplaceAll(T(u"RDBAD"), u"%1", shown) + u"\n\n" + T(u"WCJMAPX")));
    m_frontEnd->CloseMessage();
    EXPECT_EQ(Editor().GetPlayerList()->GetSelectedIndex(), -1);
    ChooseNation(u"Norway");
    LeaveEditor();
    // The new nation renames him, which the map must follow: with the map
    // left as it is, nothing of the change is written.
    EXPECT_EQ(WideToUtf8(MessageText()), WideToUtf8(ReplaceAll(T(u"EDALSOUNREAD"), u"%1", shown)));
    m_frontEnd->CloseMessage();
    EXPECT_EQ(fetest::ReadBytes(mapFile), "<playermap");
    for (const std::string& name : fetest::FilesIn(u"Hovarin\\Runtime"))
        EXPECT_EQ(name.rfind("Player Map-", 0), std::string::npos) << name;
    EXPECT_EQ(fetest::FilesIn(u"Hovarin\\Runtime\\Ski Jumpers"), (std::vector<std::string>{"Anna-FIN.xml"}));
    m_frontEnd->SetRuntimeMode(false);
}

TEST_F(SkiJumperScreensTest, DeletingAStoredJumperRemovesItsFileAndANewOneOnlyLeaves)
{
    MakeJumper(u"Anna-FIN");
    Rescan();
    OpenEditor(u"Anna-FIN");
    Editor().OnDeleteClicked();
    Editor().GetDeleteQuestion()->OnButton(0);
    Pump();
    Rescan();
    EXPECT_TRUE(fetest::FilesIn(u"Hovarin\\Ski Jumpers").empty());
    OpenEditor(u"");
    Editor().OnDeleteAnswered(0);
    Pump();
    EXPECT_TRUE(fetest::FilesIn(u"Hovarin\\Ski Jumpers").empty());
}

// A renamed jumper whose map cannot be written: his new file, the map and
// his old file change together or not at all.
TEST_F(SkiJumperScreensTest, AFailedMapLeavesTheJumperAndTheMapAsTheyWere)
{
    MakeJumper(u"Anna-FIN");
    MakePlayer(u"Pat");
    Rescan();
    CMPlayerMap map;
    map.Set(u"Anna-FIN", u"Pat");
    map.Save(fetest::MapPath());
    const std::string jumperBefore = fetest::ReadBytes(NativeJumper(u"Anna-FIN"));
    const std::string mapBefore =
        fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml"));
    KeyLog log;
    m_frontEnd->AddSkiJumperKeyListener(&log);
    OpenEditor(u"Anna-FIN");
    Editor().GetNameBox()->SetText(u"Bea", true);
    {
        fetest::RefusingPlainWriter refusing(u"Player Map.xml");
        fetest::PlainWriterSwap swap(&refusing);
        m_frontEnd->PopScreen(kPopDone);
    }
    Pump();
    m_frontEnd->RemoveSkiJumperKeyListener(&log);
    EXPECT_EQ(WideToUtf8(MessageText()),
              WideToUtf8(ReplaceAll(T(u"EDALSONOWRITE"), u"%1", u"\"Hovarin/Offline Game/Player Map.xml\"")));
    // The map still names the old jumper, whose file is there as it was.
    EXPECT_EQ(fetest::FilesIn(u"Hovarin\\Ski Jumpers"), (std::vector<std::string>{"Anna-FIN.xml"}));
    EXPECT_EQ(fetest::ReadBytes(NativeJumper(u"Anna-FIN")), jumperBefore);
    EXPECT_EQ(fetest::ReadBytes(fetest::UserData::Native(u"Hovarin\\Offline Game\\Player Map.xml")),
              mapBefore);
    EXPECT_TRUE(log.changes.empty());
}

TEST_F(SkiJumperScreensTest, AJumperThatCannotBeDeletedStaysOpenWithItsChanges)
{
    MakeJumper(u"Anna-FIN");
    Rescan();
    OpenEditor(u"Anna-FIN");
    Editor().GetNameBox()->SetText(u"Bea", true);
    // A folder where the file was: the delete fails.
    std::filesystem::remove(NativeJumper(u"Anna-FIN"));
    std::filesystem::create_directories(NativeJumper(u"Anna-FIN") / "inside");
    Editor().OnDeleteClicked();
    Editor().GetDeleteQuestion()->OnButton(0);
    Pump();
    EXPECT_FALSE(MessageText().empty());
    m_frontEnd->CloseMessage();
    EXPECT_EQ(m_frontEnd->GetCurrentScreen(), &Editor());
    EXPECT_EQ(Editor().GetNameBox()->GetText(), u"Bea");

    // The folder gone, BACK saves the changes.
    std::filesystem::remove_all(NativeJumper(u"Anna-FIN"));
    LeaveEditor();
    EXPECT_EQ(fetest::FilesIn(u"Hovarin\\Ski Jumpers"), (std::vector<std::string>{"Bea-FIN.xml"}));
}

// A jumper renamed, or a new one named, where a folder takes the file of his
// name and nation, in the player's folder and in a running season: he is
// saved under the next free name, and the player is told which, naming the
// files as he knows them; the folder and what it holds stay as they were.
TEST_F(SkiJumperScreensTest, ANameWhoseFileAFolderTakesIsSavedUnderTheNextAndTold)
{
    const struct
    {
        bool runtime;
        bool renamed;
        const char16_t* wanted;
        const char16_t* saved;
    } cases[] = {
        {false, true, u"\"Hovarin/Ski Jumpers/Dov Testdal-NOR.xml\"",
         u"\"Hovarin/Ski Jumpers/Dov Testdal[2]-NOR.xml\""},
        {false, false, u"\"Hovarin/Ski Jumpers/Dov Testdal-NOR.xml\"",
         u"\"Hovarin/Ski Jumpers/Dov Testdal[2]-NOR.xml\""},
        {true, true, u"the ski jumper Dov Testdal-NOR of the running season",
         u"the ski jumper Dov Testdal[2]-NOR of the running season"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.runtime ? "running season, " : "own, ") + (c.renamed ? "renamed" : "new"));
        const std::u16string relative =
            c.runtime ? u"Hovarin\\Runtime\\Ski Jumpers" : u"Hovarin\\Ski Jumpers";
        const std::filesystem::path folder = fetest::UserData::Native(relative);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Dov Testdal-NOR.xml");
        fetest::WriteBytes(folder / "Dov Testdal-NOR.xml" / "notes.txt", "mine");
        if (c.runtime)
            CMPlayerMap().Save(fetest::UserData::User(u"Hovarin\\Runtime\\") + u"Player Map.xml");
        if (c.renamed)
        {
            CMSkiJumper jumper;
            jumper.SetName(u"Dov Keldal");
            jumper.SetNation(u"NOR");
            jumper.Save(fetest::UserData::User(relative + u"\\") + u"Dov Keldal-NOR.xml");
        }
        m_frontEnd->SetRuntimeMode(c.runtime);
        Rescan();
        OpenEditor(c.renamed ? u"Dov Keldal-NOR" : u"");
        Editor().GetNameBox()->SetText(u"Dov Testdal", true);
        if (!c.renamed)
            ChooseNation(u"Norway");
        LeaveEditor();
        EXPECT_EQ(WideToUtf8(MessageText()),
                  WideToUtf8(ReplaceAll(ReplaceAll(T(u"SAVEDBESIDE"), u"%1", c.wanted), u"%2", c.saved)));
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"Dov Testdal-NOR.xml", "Dov Testdal[2]-NOR.xml"}));
        EXPECT_EQ(fetest::ReadBytes(folder / "Dov Testdal-NOR.xml" / "notes.txt"), "mine");
        CMSkiJumper saved;
        saved.Load(fetest::UserData::User(relative + u"\\") + u"Dov Testdal[2]-NOR.xml");
        // A jumper is named by his file.
        EXPECT_EQ(saved.GetName(), u"Dov Testdal[2]");
        m_frontEnd->CloseMessage();
    }
    m_frontEnd->SetRuntimeMode(false);
}

} // namespace
