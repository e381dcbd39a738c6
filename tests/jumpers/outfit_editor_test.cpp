// The outfit editor with its preview, on a recording device: input goes
// through the window manager as the player gives it, the part designs come
// from the program folder and the test's own user folder, and a fake front
// end holds the lists.
#include "jumpers/outfit_editor.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "engine/graphics/texture.h"
#include "engine/sprites/sprite_group.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/colour_picker.h"
#include "gui/drop_down_list.h"
#include "gui/edit_box.h"
#include "gui/folder_dialogs.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/sliders.h"
#include "jumpers/jumper_models.h"
#include "jumpers/jumper_preview.h"
#include "jumpers/outfit_editor_host.h"
#include "jumpers/outfit_part_definitions.h"
#include "tests/gui/widget_fixture.h"
#include "tests/jumpers/figure_test_support.h"
#include "tests/jumpers/jumper_test_support.h"
#include "tests/support/user_folder_test.h"

namespace
{

using hvr4test::U8;
using jumpertest::WriteOnDisk;

// The front end's outfit lists over the program folder and the user folder.
class FakeHost : public CMOutfitEditorHost
{
public:
    // Part designs are folders and outfits are xml files, hence the different flags for the lists.
    // The folders in the user's documents are created before the lists that read them. The
    // built-in designs have a relative path, so the program folder must already be the working
    // folder when the host is made.
    FakeHost()
    {
        DirCreate(GetDocumentsPath(u"Hovarin\\Custom Outfits", false));
        for (uint32_t part = 0; part < kOutfitPartCount; ++part)
        {
            const std::u16string kind = GetOutfitPartKind(part).folder;
            m_builtIn[part] =
                std::make_unique<CMFileList>(u"Data Files\\Outfits\\" + kind + u"\\", nullptr, false, true);
            const std::u16string custom = u"Hovarin\\Custom Outfits\\" + kind;
            DirCreate(GetDocumentsPath(custom, false));
            m_custom[part] =
                std::make_unique<CMFileList>(GetDocumentsPath(custom, true), nullptr, false, true);
        }
        DirCreate(GetDocumentsPath(u"Hovarin\\Outfits", false));
        m_outfits =
            std::make_unique<CMFileList>(GetDocumentsPath(u"Hovarin\\Outfits", true), u"xml", true, false);
    }

    // The lists stay the host's own and callers get plain pointers, so the host has to outlive the
    // editor that uses them.
    CMFileList* GetOutfitPartFiles(uint32_t part) override { return m_builtIn[part].get(); }
    CMFileList* GetCustomOutfitPartFiles(uint32_t part) override { return m_custom[part].get(); }
    CMFileList* GetOutfitFiles() override { return m_outfits.get(); }
    // The count lets a test tell that the editor asked for a new scan, and how often. Tests that
    // scan the list directly do not change it.
    void RefreshOutfits() override
    {
        ++refreshes;
        m_outfits->Rescan();
    }
    CMUiElement* GetDialogParent() override { return parent; }

    // Dialogs and message boxes are attached to this element. The tests take a box as open when
    // its parent is the root, and as closed when it has none.
    CMUiElement* parent = nullptr;
    int refreshes = 0;

private:
    std::unique_ptr<CMFileList> m_builtIn[kOutfitPartCount];
    std::unique_ptr<CMFileList> m_custom[kOutfitPartCount];
    std::unique_ptr<CMFileList> m_outfits;
};

class OutfitEditorTest : public hvr4test::UserFolderTest
{
protected:
    // The editor gets the host and the preview as pointers, so both are made before it. A
    // CMException is caught to put its own text into the failure. After a skip or a failure here
    // TearDown still runs and has to cope with whatever was built so far.
    void SetUp() override
    {
        UserFolderTest::SetUp();
        if (!jumpertest::HasBuiltGameFolder())
            GTEST_SKIP() << "the program folder has not been built (target hvr4_game_data)";
        try
        {
            m_widgets = std::make_unique<guitest::WidgetFixture>();
            m_folder = std::make_unique<jumpertest::ProgramFolderScope>();
            m_models = RegisterJumperModels(*m_widgets->GetDevice()->GetModelCache());
            m_host = std::make_unique<FakeHost>();
            m_host->parent = m_widgets->GetRoot();
            m_preview = m_widgets->Add(std::make_unique<CMJumperPreview>(m_widgets->GetWindowManager(),
                                                                         700.0f, 100.0f, 480.0f, 560.0f));
            editor =
                m_widgets->Add(std::make_unique<CMOutfitEditor>(m_host.get(), 100.0f, 200.0f, m_preview));
            editor->Activate();
            // The controls follow through posted events, so a test that began before Settle would
            // see them half filled.
            editor->Refresh();
            Settle();
        }
        catch (const CMException& error)
        {
            FAIL() << U8(error.GetMessage());
        }
    }

    // The editor is null when SetUp skipped or failed early. It is deactivated while the widgets
    // and the host it works with still exist.
    void TearDown() override
    {
        if (editor != nullptr)
            editor->Deactivate();
        m_models = CMJumperModels();
        // The folder scope took over the widgets' case tables and hands them
        // back, so it ends first.
        m_folder.reset();
        // This destroys the editor and the preview, which the widgets own; the two plain pointers
        // are stale from here on. The host goes after them because the editor refers to it.
        m_widgets.reset();
        m_host.reset();
        UserFolderTest::TearDown();
    }

    // Runs the posted event handlers until none are left.
    void Settle()
    {
        // A handler may post further events that run in a later frame, so one frame is not enough.
        // The number is fixed: a chain of events longer than eight frames would need a higher one.
        for (int i = 0; i < 8; ++i)
            m_widgets->Frame(20);
    }

    // The centre of an element on the screen.
    void ClickOn(const CMUiElement* element)
    {
        // An element's position is relative to its parent, so the parent's origin is added to get
        // the point for the mouse. Half the size leads to the middle, clear of the edges.
        const float x = element->GetParentOriginX() + element->GetX() + element->GetWidth() / 2.0f;
        const float y = element->GetParentOriginY() + element->GetY() + element->GetHeight() / 2.0f;
        m_widgets->Click(x, y);
        Settle();
    }

    // Types into an emptied field and ends the editing with Enter.
    void Enter(CMEditBox* field, const std::u16string& text)
    {
        // Typed characters would otherwise join the old text. With an empty text nothing is typed,
        // and Enter confirms the empty field, which is how the tests get at the reading of empty
        // input.
        field->SetText(u"", false);
        ClickOn(field);
        m_widgets->Type(text);
        m_widgets->Key(0x0D);
        Settle();
    }

    // A name in an open dialog's name box, confirmed with Enter.
    void Answer(CMFolderDialog& dialog, const std::u16string& name)
    {
        dialog.GetNameBox()->SetText(name, true);
        // Work put off by the new text is done before Enter arrives, so that the dialog confirms
        // the name it was just given.
        m_widgets->GetWindowManager()->RunDeferredCalls();
        m_widgets->Key(0x0D);
        Settle();
    }

    // Goes through the part list's selection, as a user's choice would, and waits for the page to
    // change. A control on another page has to be brought up this way before it can be clicked.
    void ChoosePart(uint32_t part)
    {
        editor->GetPartList()->Select(static_cast<int32_t>(part));
        Settle();
    }

    // Reads the outfit itself and not a field or swatch, so a test can check the stored value and
    // its display separately. The value is 0xAARRGGBB.
    uint32_t Colour(uint32_t slot) { return editor->GetOutfit().GetColour(slot); }

    std::u16string OutfitPath(const std::u16string& name)
    {
        return GetDocumentsPath(u"Hovarin\\Outfits\\" + name + u".xml", false);
    }

    // Owned by the widget fixture, like the preview below, and valid until that fixture is
    // destroyed.
    CMOutfitEditor* editor = nullptr;
    std::unique_ptr<guitest::WidgetFixture> m_widgets;
    std::unique_ptr<jumpertest::ProgramFolderScope> m_folder;
    CMJumperModels m_models;
    std::unique_ptr<FakeHost> m_host;
    CMJumperPreview* m_preview = nullptr;
};

TEST_F(OutfitEditorTest, ThePanelStartsOnTheHelmetPageWithItsFirstColour)
{
    EXPECT_EQ(editor->GetWidth(), 450.0f);
    EXPECT_EQ(editor->GetHeight(), 382.0f);
    ASSERT_EQ(editor->GetPartList()->GetCount(), kOutfitPartCount);
    EXPECT_EQ(U8(editor->GetPartList()->GetItemText(0)), "Helmet");
    EXPECT_EQ(U8(editor->GetPartList()->GetItemText(8)), "Skis");
    for (uint32_t part = 0; part < kOutfitPartCount; ++part)
        EXPECT_EQ(editor->GetPage(part)->IsVisible(), part == 0) << part;
    EXPECT_EQ(editor->GetCurrentSlot(), static_cast<uint32_t>(kHelmetShell));
    EXPECT_TRUE(editor->GetColourField(kHelmetShell)->IsSelected());
    // The shell colour shown in two ways: e4 in hexadecimal is the 228 of the red field.
    EXPECT_EQ(U8(editor->GetHexField()->GetText()), "e46801");
    EXPECT_EQ(U8(editor->GetRgbField(0)->GetText()), "228");
    // The fields show their whole values, and each caption ends before its
    // field begins.
    for (CMEditBox* field : {editor->GetHexField(), editor->GetRgbField(0), editor->GetRgbField(1)})
    {
        // Zero means that the text has not been scrolled to fit, so its beginning is visible. The
        // width check below leaves 10 units of the field for its margins.
        EXPECT_EQ(field->GetFirstShown(), 0u) << U8(field->GetText());
        EXPECT_EQ(field->GetTextLabel()->GetText(), field->GetText());
        EXPECT_LE(field->GetTextLabel()->GetTextWidth(0), field->GetWidth() - 10.0f) << U8(field->GetText());
        // Every character is drawn: none is cut off at the label's limit.
        ASSERT_NE(field->GetTextLabel()->GetTextDrawable(), nullptr);
        EXPECT_EQ(field->GetTextLabel()->GetTextDrawable()->GetSpriteCount(), field->GetText().size());
    }
    const auto captionEnd = [](const CMLabel* label) {
        // The caret after the last character lies at -X from the anchor.
        return label->GetX() - label->MeasureText(static_cast<uint32_t>(label->GetText().size()), 0).first;
    };
    EXPECT_LE(captionEnd(editor->GetHexLabel()), editor->GetHexField()->GetX());
    for (uint32_t channel = 0; channel < 3; ++channel)
        EXPECT_LE(captionEnd(editor->GetRgbLabel(channel)), editor->GetRgbField(channel)->GetX()) << channel;
    // Every slot's field on its part's page, the design lists full: "None",
    // the built-in designs, the custom ones.
    EXPECT_EQ(editor->GetColourField(kSuitZips)->GetParent(), editor->GetPage(kOutfitSuit));
    EXPECT_EQ(editor->GetColourField(kSuitZips)->GetY(), 95.0f);
    EXPECT_EQ(editor->GetColourField(kSuitZips)->GetX(), 300.0f);
    const CMDropDownList& helmets = *editor->GetDesignList(kOutfitHelmet);
    // The user folder holds no custom designs yet, so the four entries are "None" and three
    // built-in designs.
    ASSERT_EQ(helmets.GetCount(), 4u);
    EXPECT_EQ(U8(helmets.GetItemText(0)), "None");
    EXPECT_EQ(U8(helmets.GetItemText(1)), "Checker");
    EXPECT_EQ(helmets.GetSelectedIndex(), 0);
    EXPECT_EQ(U8(editor->GetDesignList(kOutfitGoggles)->GetSelectedKey()), "Default");
    // The list ends flush with the panel's right edge: its position and width add up to the
    // panel's 450.
    EXPECT_FLOAT_EQ(editor->GetDesignList(kOutfitHelmet)->GetX() +
                        editor->GetDesignList(kOutfitHelmet)->GetWidth(),
                    450.0f);
    // The default visor transparency on the slider and its label.
    EXPECT_EQ(U8(editor->GetVisorValue()->GetText()), "25%");
    // The box stands for the classic cut, so unchecked means the modern one.
    EXPECT_FALSE(editor->GetCutCheckBox()->IsChecked());
}

TEST_F(OutfitEditorTest, TheFacePageHidesTheColourEditorsAndTheHelmetBringsThemBack)
{
    ChoosePart(kOutfitFace);
    EXPECT_TRUE(editor->GetPage(kOutfitFace)->IsVisible());
    EXPECT_FALSE(editor->GetPage(kOutfitHelmet)->IsVisible());
    // The face page shows no colour editors, so the selection mark must go from the helmet's field
    // as well.
    EXPECT_FALSE(editor->GetHexField()->IsVisible());
    EXPECT_FALSE(editor->GetRgbField(1)->IsVisible());
    EXPECT_FALSE(editor->GetPicker()->IsVisible());
    EXPECT_FALSE(editor->GetColourField(kHelmetShell)->IsSelected());
    ChoosePart(kOutfitSuit);
    // Choosing a part makes the first colour of its page current. The return to the helmet
    // therefore ends at the shell again, and the mark on the suit's field is taken away.
    EXPECT_EQ(editor->GetCurrentSlot(), static_cast<uint32_t>(kSuitSleevesFront));
    ChoosePart(kOutfitHelmet);
    EXPECT_TRUE(editor->GetHexField()->IsVisible());
    EXPECT_TRUE(editor->GetPicker()->IsVisible());
    EXPECT_EQ(editor->GetCurrentSlot(), static_cast<uint32_t>(kHelmetShell));
    EXPECT_TRUE(editor->GetColourField(kHelmetShell)->IsSelected());
    EXPECT_FALSE(editor->GetColourField(kSuitSleevesFront)->IsSelected());
}

TEST_F(OutfitEditorTest, RgbFieldsClampAndReadEmptyAsZero)
{
    Enter(editor->GetRgbField(0), u"300");
    // The shift leaves alpha and red: 300 is cut to 255, and the alpha stays at 255.
    EXPECT_EQ(Colour(kHelmetShell) >> 16, 0xffffu);
    EXPECT_EQ(U8(editor->GetRgbField(0)->GetText()), "255");
    Enter(editor->GetRgbField(1), u"");
    // The shell began as e46801. Red is now ff from the step before, green went from 68 to 0
    // through the empty field, and blue kept its 01.
    EXPECT_EQ(Colour(kHelmetShell), 0xffff0001u);
    EXPECT_EQ(U8(editor->GetRgbField(1)->GetText()), "0");
    EXPECT_EQ(U8(editor->GetHexField()->GetText()), "ff0001");
    // The preview shows it at once.
    CMResourceRef<CMTexture> top(m_widgets->GetDevice()->GetTextureCache()->GetNamedTexture(u"%helmet-top"));
    EXPECT_EQ(top->GetDeviceTexture()->GetLevelPixels(0)[5 * 512 + 5], 0xffff0001u);
}

TEST_F(OutfitEditorTest, HexDigitsAreTypedInLowerCase)
{
    // This is the colour the shell already has, so the step is about the capital E turning into a
    // small one. The next entry has a new value and shows that mixed case is read correctly.
    Enter(editor->GetHexField(), u"E46801");
    EXPECT_EQ(U8(editor->GetHexField()->GetText()), "e46801");
    EXPECT_EQ(Colour(kHelmetShell), 0xffe46801u);
    Enter(editor->GetHexField(), u"1a2B3c");
    EXPECT_EQ(Colour(kHelmetShell), 0xff1a2b3cu);
    Enter(editor->GetHexField(), u"");
    EXPECT_EQ(Colour(kHelmetShell), 0xff000000u);
    // An empty field counts as black and is filled up to six digits again.
    EXPECT_EQ(U8(editor->GetHexField()->GetText()), "000000");
}

TEST_F(OutfitEditorTest, ASwatchCopiesItsColourIntoTheCurrentSlot)
{
    const uint32_t strap = Colour(kHelmetStrap);
    // With equal colours the copy could not be told from a click that did nothing.
    ASSERT_NE(Colour(kHelmetShell), strap);
    ClickOn(editor->GetColourField(kHelmetStrap)->GetSwatchButton());
    EXPECT_EQ(Colour(kHelmetShell), strap);
    EXPECT_EQ(editor->GetCurrentSlot(), static_cast<uint32_t>(kHelmetShell));
    // Swatches are compared without alpha, so the top byte of the slot's colour is masked off.
    EXPECT_EQ(editor->GetColourField(kHelmetShell)->GetSwatchButton()->GetIconColour(), strap & 0xffffffu);
    // The caption selects the field instead.
    ClickOn(editor->GetColourField(kHelmetPadding)->GetCaptionButton());
    EXPECT_EQ(editor->GetCurrentSlot(), static_cast<uint32_t>(kHelmetPadding));
    EXPECT_TRUE(editor->GetColourField(kHelmetPadding)->IsSelected());
    EXPECT_FALSE(editor->GetColourField(kHelmetShell)->IsSelected());
    EXPECT_EQ(U8(editor->GetHexField()->GetText()), "111111");
}

TEST_F(OutfitEditorTest, ThePickersColourGoesIntoTheCurrentSlot)
{
    // Plays the picker's change event by hand. The colour travels as a signed number, here
    // -13408564, and must come back with the same bits, alpha included.
    editor->GetPicker()->FireEventWithValue(CMUiEvent::kChange, static_cast<int32_t>(0xff3366ccu));
    Settle();
    EXPECT_EQ(Colour(kHelmetShell), 0xff3366ccu);
    EXPECT_EQ(U8(editor->GetHexField()->GetText()), "3366cc");
}

TEST_F(OutfitEditorTest, AMissingCustomDesignShowsItsNameWithAQuestionMark)
{
    const std::u16string folder = UserFolder(u"Custom Outfits\\Helmets\\Mine");
    // The list notices the new folder just by scanning again; the editor then refills its
    // drop-down through events, hence the Settle.
    m_host->GetCustomOutfitPartFiles(kOutfitHelmet)->Rescan();
    Settle();
    CMDropDownList& helmets = *editor->GetDesignList(kOutfitHelmet);
    // The star at the end of a key marks a custom design. The outfit keeps the bare name and a
    // separate flag, so a custom design and a built-in one of the same name stay apart.
    ASSERT_TRUE(helmets.SelectByKey(u"Mine*"));
    Settle();
    EXPECT_EQ(U8(editor->GetOutfit().GetHelmetTexture()), "Mine");
    EXPECT_TRUE(editor->GetOutfit().IsHelmetTextureCustom());
    // The folder goes: the list is filled again and keeps the choice.
    DirRemove(GetDocumentsPath(u"Hovarin\\Custom Outfits\\Helmets\\Mine", false));
    m_host->GetCustomOutfitPartFiles(kOutfitHelmet)->Rescan();
    Settle();
    // The question mark belongs to the shown text alone. The key keeps its star and the outfit its
    // name, so the choice survives although the folder is gone.
    EXPECT_EQ(U8(helmets.GetSelectedText()), "Mine?");
    EXPECT_EQ(U8(helmets.GetSelectedKey()), "Mine*");
    EXPECT_EQ(U8(editor->GetOutfit().GetHelmetTexture()), "Mine");
    // Another design replaces it.
    ASSERT_TRUE(helmets.SelectByKey(u"Stripes"));
    Settle();
    EXPECT_EQ(U8(editor->GetOutfit().GetHelmetTexture()), "Stripes");
    EXPECT_FALSE(editor->GetOutfit().IsHelmetTextureCustom());
    EXPECT_EQ(U8(helmets.GetSelectedText()), "Stripes");
}

// A design folder whose name an outfit could not keep (characters that are
// no file name's, a device name) is not offered; the others are.
TEST_F(OutfitEditorTest, DesignFoldersWhoseNamesCouldNotBeKeptAreLeftOut)
{
    // Made past the game's own paths, which refuse "?" and "*".
    for (const char16_t* name : {u"Bad:Name", u"Why?", u"Star*", u"a<b", u"CON", u"nul", u"Fine"})
        std::filesystem::create_directories(jumpertest::OnDisk(
            GetDocumentsPath(u"Hovarin\\Custom Outfits\\Helmets\\" + std::u16string(name), false)));
    CMFileList& custom = *m_host->GetCustomOutfitPartFiles(kOutfitHelmet);
    custom.Rescan();
    Settle();
    // Six unusable names and "Fine": the file list itself reports them all, so it is the editor
    // that leaves the six out when it fills the drop-down.
    ASSERT_EQ(custom.GetCount(), 7u);
    const CMDropDownList& helmets = *editor->GetDesignList(kOutfitHelmet);
    std::vector<std::string> shown;
    for (uint32_t i = 0; i < helmets.GetCount(); ++i)
        shown.push_back(U8(helmets.GetItemText(i)));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Fine"), 1);
    // "nul" is in small letters on purpose: a device name has to be recognised whatever its case.
    for (const char* name : {"Bad:Name", "Why?", "Star*", "a<b", "CON", "nul"})
        EXPECT_EQ(std::count(shown.begin(), shown.end(), name), 0) << name;
}

// A design whose picture cannot be read: the message is shown, the editor
// goes on and another design dresses the figure again.
TEST_F(OutfitEditorTest, ADesignPictureThatCannotBeReadIsReported)
{
    const std::u16string folder = UserFolder(u"Custom Outfits\\Helmets\\Broken");
    // The file exists but holds plain text, so the failure comes from decoding the picture and not
    // from looking for it.
    WriteOnDisk(folder + u"top.png", "not a picture");
    m_host->GetCustomOutfitPartFiles(kOutfitHelmet)->Rescan();
    Settle();
    CMDropDownList& helmets = *editor->GetDesignList(kOutfitHelmet);
    ASSERT_TRUE(helmets.SelectByKey(u"Broken*"));
    Settle();
    // The choice is kept although its picture failed; the outfit does not fall back to another
    // design.
    EXPECT_EQ(U8(editor->GetOutfit().GetHelmetTexture()), "Broken");
    ASSERT_NE(editor->GetErrorBox(), nullptr);
    EXPECT_EQ(editor->GetErrorBox()->GetParent(), m_widgets->GetRoot());
    EXPECT_EQ(U8(editor->GetErrorBox()->GetMessage()->GetText()), "Graphics device exception.");
    m_widgets->Key(0x0D);
    Settle();
    // The box object remains after its answer and is just detached, so its parent tells whether it
    // is showing.
    EXPECT_EQ(editor->GetErrorBox()->GetParent(), nullptr);

    ASSERT_TRUE(helmets.SelectByKey(u""));
    Settle();
    EXPECT_EQ(editor->GetErrorBox()->GetParent(), nullptr);
    CMResourceRef<CMTexture> top(m_widgets->GetDevice()->GetTextureCache()->GetNamedTexture(u"%helmet-top"));
    // The empty key is "None". Without a design the plain shell colour covers the pixel again,
    // which shows that the figure was dressed anew after the error.
    EXPECT_EQ(top->GetDeviceTexture()->GetLevelPixels(0)[5 * 512 + 5], Colour(kHelmetShell));
}

TEST_F(OutfitEditorTest, TheVisorKeepsTheSlidersStepsAndShowsPercent)
{
    // Puts in a value that the slider has no step for. Refresh moves the slider, which settles on
    // 0.25, and this value is written back into the outfit, so the outfit and the percentage shown
    // agree.
    editor->GetOutfit().SetVisorTransparency(0.257f);
    editor->Refresh();
    Settle();
    EXPECT_FLOAT_EQ(editor->GetOutfit().GetVisorTransparency(), 0.25f);
    EXPECT_EQ(U8(editor->GetVisorValue()->GetText()), "25%");
    editor->GetVisorSlider()->SetValue(0.8f);
    Settle();
    EXPECT_FLOAT_EQ(editor->GetOutfit().GetVisorTransparency(), 0.8f);
    EXPECT_EQ(U8(editor->GetVisorValue()->GetText()), "80%");
}

TEST_F(OutfitEditorTest, TheCutCheckBoxSwitchesTheBodyAndTheRearSleevesCaption)
{
    // The check box is on the suit's page, which must be visible for the click to reach it.
    ChoosePart(kOutfitSuit);
    ClickOn(editor->GetCutCheckBox());
    EXPECT_TRUE(editor->GetCutCheckBox()->IsChecked());
    // Checked means cut 0, the classic body, and unchecked means cut 1, the modern one. The
    // caption of the rear sleeves is emphasised just with the modern cut.
    EXPECT_EQ(editor->GetOutfit().GetSuitCut(), 0u);
    EXPECT_FALSE(m_preview->IsModernCut());
    EXPECT_FALSE(editor->GetColourField(kSuitSleevesRear)->GetCaptionButton()->IsEmphasised());
    ClickOn(editor->GetCutCheckBox());
    EXPECT_EQ(editor->GetOutfit().GetSuitCut(), 1u);
    EXPECT_TRUE(m_preview->IsModernCut());
    EXPECT_TRUE(editor->GetColourField(kSuitSleevesRear)->GetCaptionButton()->IsEmphasised());
}

TEST_F(OutfitEditorTest, RandomColoursLeaveDesignsCutAndVisor)
{
    editor->GetOutfit().SetHelmetTexture(u"Stripes", false);
    // The design was set straight in the outfit, past the drop-down, so the controls have to be
    // brought into line before the button is pressed.
    editor->UpdateControls();
    Settle();
    // This has to be a copy: GetOutfit gives access to the outfit being edited, and a reference
    // would change along with it.
    const CMOutfit before = editor->GetOutfit();
    ClickOn(editor->GetRandomButton());
    int changed = 0;
    for (uint32_t slot = 0; slot < kOutfitColourCount; ++slot)
        changed += Colour(slot) != before.GetColour(slot) ? 1 : 0;
    // A random colour may happen to equal the old one, so the test asks for more than 12 changes
    // and not for a change in all slots.
    EXPECT_GT(changed, 12);
    EXPECT_EQ(U8(editor->GetOutfit().GetHelmetTexture()), "Stripes");
    EXPECT_EQ(editor->GetOutfit().GetSuitCut(), before.GetSuitCut());
    // Compared exactly, without a tolerance, because the value must not have been touched.
    EXPECT_EQ(editor->GetOutfit().GetVisorTransparency(), before.GetVisorTransparency());
    EXPECT_EQ(editor->GetColourField(kSkisTop)->GetSwatchButton()->GetIconColour(),
              Colour(kSkisTop) & 0xffffffu);
    // The colour itself cannot be foretold, but the field has to show six digits even when the
    // value starts with zeros.
    EXPECT_EQ(U8(editor->GetHexField()->GetText()).size(), 6u);
}

TEST_F(OutfitEditorTest, SavedOutfitsLoadBackAndDeleteThroughTheDialogs)
{
    editor->GetOutfit().SetColour(kSkisTop, 0xff123456u);
    ClickOn(editor->GetSaveButton());
    ASSERT_EQ(editor->GetSaveDialog()->GetParent(), m_widgets->GetRoot());
    Answer(*editor->GetSaveDialog(), u"Mine");
    EXPECT_TRUE(FileExists(OutfitPath(u"Mine")));
    EXPECT_EQ(editor->GetSaveDialog()->GetParent(), nullptr);

    // The load dialog chooses from the host's list, which does not know the new file until it is
    // scanned again.
    m_host->GetOutfitFiles()->Rescan();
    // Overwrites the saved colour, so that it can come back through the file alone.
    editor->GetOutfit().SetColour(kSkisTop, 0xff000000u);
    ClickOn(editor->GetLoadButton());
    Answer(*editor->GetLoadDialog(), u"Mine");
    EXPECT_EQ(Colour(kSkisTop), 0xff123456u);
    EXPECT_EQ(editor->GetColourField(kSkisTop)->GetSwatchButton()->GetIconColour(), 0x123456u);

    // Deleting from the load dialog, after the question.
    ClickOn(editor->GetLoadButton());
    editor->GetLoadDialog()->OnDeleteClicked(0);
    // The file goes with this answer, where 0 confirms the question that the click before it
    // raised. Both handlers are called directly instead of pressing the buttons.
    editor->GetLoadDialog()->OnDeleteAnswer(0);
    Settle();
    EXPECT_FALSE(FileExists(OutfitPath(u"Mine")));
    // The count covers the whole test: deleting asked the host for a refresh once, while saving
    // and loading did not.
    EXPECT_EQ(m_host->refreshes, 1);
    // The load dialog stays open after a deletion and is closed here before the fixture is taken
    // down.
    editor->GetLoadDialog()->Cancel();
}

TEST_F(OutfitEditorTest, AFileThatCannotBeReadIsReportedAndChangesNothing)
{
    // The text breaks off after a complete helmet element. A loader that wrote straight into the
    // outfit would have set "Stripes" before it met the error, so the unchanged helmet texture
    // shows that a file is taken over as a whole or not at all.
    WriteOnDisk(OutfitPath(u"Broken"),
                "<outfit version=\"HVR4-1.11.0\"><helmet texture=\"Stripes\"/><colors>");
    m_host->GetOutfitFiles()->Rescan();
    const CMOutfit before = editor->GetOutfit();
    ClickOn(editor->GetLoadButton());
    Answer(*editor->GetLoadDialog(), u"Broken");
    ASSERT_NE(editor->GetErrorBox(), nullptr);
    EXPECT_EQ(editor->GetErrorBox()->GetParent(), m_widgets->GetRoot());
    EXPECT_EQ(U8(editor->GetOutfit().GetHelmetTexture()), U8(before.GetHelmetTexture()));
    EXPECT_EQ(Colour(kHelmetShell), before.GetColour(kHelmetShell));
    // The box answers and goes.
    m_widgets->Key(0x0D);
    Settle();
    EXPECT_EQ(editor->GetErrorBox()->GetParent(), nullptr);
}

TEST_F(OutfitEditorTest, ASaveThatFailsIsReported)
{
    // A folder where the file should go: it cannot be written.
    DirCreate(GetDocumentsPath(u"Hovarin\\Outfits\\Taken.xml", false));
    ClickOn(editor->GetSaveButton());
    // The dialog gets the name without its ending; with ".xml" added it meets the folder made
    // above.
    Answer(*editor->GetSaveDialog(), u"Taken");
    ASSERT_NE(editor->GetErrorBox(), nullptr);
    // The failure ends up in a message box on the root and does not leave the editor as an
    // exception.
    EXPECT_EQ(editor->GetErrorBox()->GetParent(), m_widgets->GetRoot());
}

} // namespace
