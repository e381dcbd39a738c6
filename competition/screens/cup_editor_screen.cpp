/*
 * Edits one cup through a set of controls and writes it back to its file when the screen is
 * popped. One of the two Open methods has to fill the controls before the screen is pushed;
 * OnPushed then follows the leader bib files until OnPopped. A pop with kPopDiscard ends there,
 * another one runs Save. Save compares the controls with the snapshot taken at opening, looks at
 * the file on disk, gathers the writes in a CMFileChanges, lets the rename listeners add theirs
 * and commits them together.
 */
#include "competition/screens/cup_editor_screen.h"

#include "competition/screens/edited_season_file.h"
#include "competition/screens/season_screen_checks.h"
#include "core/exception.h"
#include "core/file_changes.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "frontend/front_end.h"
#include "frontend/kept_file.h"
#include "frontend/unwritten_file.h"
#include "gui/buttons.h"
#include "gui/check_box.h"
#include "gui/drop_down_list.h"
#include "gui/edit_box.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "gui/widget_sheet.h"
#include "jumpers/season/cup.h"

namespace
{

// A key, not a file name. Windows allows no colon in a file name, so a listed bib file cannot have
// the same key.
constexpr const char16_t* kDefaultBib = u":Default";

CMDropDownList* MakeList(CMWindowManager* windowManager, float y, uint32_t rows)
{
    return new CMDropDownList(windowManager, 200.0f, y, 300.0f, rows, false, 30.0f, 30.0f);
}

} // namespace

CMCupEditorScreen::CMCupEditorScreen(CMFrontEnd* frontEnd) : CMMenuScreen(frontEnd), m_owner(frontEnd)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMLanguageTable& texts = *windowManager->GetLanguageTable();
    const float a = DeviceOf(windowManager)->GetUiScale();
    SetTitle(texts.GetText(u"CETIT"));
    m_nameLabel.Reset(MakeLabel(50.0f, 160.0f, LanguageKey(u"CE-NAME")));
    m_name.Reset(new CMEditBox(windowManager, 30, 200.0f, 160.0f, 300.0f, 30.0f, u""));
    m_typeLabel.Reset(MakeLabel(50.0f, 200.0f, LanguageKey(u"CE-TYPE")));
    m_type.Reset(MakeList(windowManager, 200.0f, 2));
    // The position of an item is the value stored in the cup: Open selects by it and GetShownCup
    // reads it back. Reordering the types or the scorings would change the meaning of saved cups,
    // and UpdateVisibility tests positions too.
    m_type->AddItem(texts.GetText(u"CE-TYPE1"));
    m_type->AddItem(texts.GetText(u"CE-TYPE2"));
    m_scoringLabel.Reset(MakeLabel(50.0f, 240.0f, LanguageKey(u"WST006")));
    m_scoring.Reset(MakeList(windowManager, 240.0f, 5));
    m_scoring->AddItem(texts.GetText(u"WST007"));
    m_scoring->AddItem(texts.GetText(u"WST008"));
    m_scoring->AddItem(texts.GetText(u"WST014"));
    m_qualification.Reset(new CMCheckBox(windowManager, 200.0f, 280.0f, 25.0f, 25.0f));
    // The gap to the check box shrinks as the UI scale grows: the label starts at 235 with a scale
    // of 1 and at 217.5 with a scale of 2.
    m_qualificationLabel.Reset(MakeLabel(200.0f + 35.0f / a, 280.0f, LanguageKey(u"CE-SQ")));
    m_leaderBibLabel.Reset(MakeLabel(50.0f, 320.0f, LanguageKey(u"WST015")));
    m_leaderBib.Reset(MakeList(windowManager, 320.0f, 5));
    m_priorityLabel.Reset(MakeLabel(60.0f, 355.0f, LanguageKey(u"WST016")));
    m_priority.Reset(MakeList(windowManager, 355.0f, 4));
    // Here the key holds the stored number, not the position, so these items may be reordered
    // freely. Zero has no item; Open shows such a value as custom text.
    m_priority->AddItem(texts.GetText(u"WST016A"), u"2");
    m_priority->AddItem(texts.GetText(u"WST016B"), u"1");
    m_priority->AddItem(texts.GetText(u"WST016C"), u"-1");
    m_priority->AddItem(texts.GetText(u"WST016D"), u"-2");
    m_delete.Reset(new CMTextButton(windowManager, texts.GetText(u"CE-DEL"), 1040.0f, 892.0f, 190.0f, 35.0f));
    m_back.Reset(new CMTextButton(windowManager, texts.GetText(u"BACK"), 50.0f, 892.0f, 280.0f, 35.0f));
    const std::u16string yes = texts.GetText(u"YES");
    const std::u16string no = texts.GetText(u"NO");
    m_deleteBox.Reset(new CMMessageBox(windowManager, texts.GetText(u"DEL-CUP"), this,
                                       &CMCupEditorScreen::OnDeleteAnswer, yes.c_str(), no.c_str()));
    // Index 1 is the answer no, which OnDeleteAnswer ignores, so Escape leaves the cup alone.
    m_deleteBox->SetEscapeIndex(1);

    for (CMUiElement* child :
         {static_cast<CMUiElement*>(m_nameLabel.Get()), static_cast<CMUiElement*>(m_name.Get()),
          static_cast<CMUiElement*>(m_typeLabel.Get()), static_cast<CMUiElement*>(m_scoringLabel.Get()),
          static_cast<CMUiElement*>(m_qualification.Get()),
          static_cast<CMUiElement*>(m_qualificationLabel.Get()),
          static_cast<CMUiElement*>(m_leaderBibLabel.Get()), static_cast<CMUiElement*>(m_priorityLabel.Get()),
          static_cast<CMUiElement*>(m_delete.Get()), static_cast<CMUiElement*>(m_back.Get()),
          // The lists open over the rows below them: the lower ones first.
          static_cast<CMUiElement*>(m_priority.Get()), static_cast<CMUiElement*>(m_leaderBib.Get()),
          static_cast<CMUiElement*>(m_scoring.Get()), static_cast<CMUiElement*>(m_type.Get())})
        AddChild(child);

    // These three lists are the ones UpdateVisibility reads; a further control it came to depend
    // on would need connecting here as well.
    m_type->Connect(CMUiEvent::kChange, this, &CMCupEditorScreen::UpdateVisibility, 0);
    m_scoring->Connect(CMUiEvent::kChange, this, &CMCupEditorScreen::UpdateVisibility, 0);
    m_leaderBib->Connect(CMUiEvent::kChange, this, &CMCupEditorScreen::UpdateVisibility, 0);
    m_delete->Connect(CMUiEvent::kClick, this, &CMCupEditorScreen::OnDelete, 0);
    m_back->Connect(CMUiEvent::kClick, this, &CMCupEditorScreen::OnBack, 0);
}

CMCupEditorScreen::~CMCupEditorScreen()
{
    // The screen may be destroyed while still pushed, and the bib file list would then keep a
    // pointer to it.
    if (m_listening)
        m_owner->GetLeaderBibFiles()->RemoveListener(this);
    RemoveAllChildren();
}

// Returns a new label that the caller has to put in a counted pointer.
CMLabel* CMCupEditorScreen::MakeLabel(float x, float y, const char16_t* key)
{
    return new CMLabel(GetWindowManager(), x, y, GetWindowManager()->GetLanguageTable()->GetText(key),
                       kDefaultFont, 24.0f, 0xFFFF77u, 1.0f, 1.0f, 0u, 0, -1.0f, -1.0f);
}

void CMCupEditorScreen::FillLeaderBibs()
{
    const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
    const std::u16string key = m_leaderBib->GetSelectedKey();
    m_leaderBib->Clear();
    m_leaderBib->AddItem(texts.GetText(u"NONE"), u"");
    m_leaderBib->AddItem(texts.GetText(u"DEFAULT"), kDefaultBib);
    const CMFileList& bibs = *m_owner->GetLeaderBibFiles();
    for (uint32_t i = 0; i < bibs.GetCount(); ++i)
        m_leaderBib->AddItem(bibs.GetName(i), bibs.GetName(i));
    if (!m_leaderBib->SelectByKey(key) && !key.empty())
        m_leaderBib->SetCustomText(StripCustomMarker(key) + u"?", key);
}

namespace
{

// Compares the same six values that GetShownCup fills in. A new cup setting in the editor has to
// be added to both, or an edit of that setting alone would count as no change and not be saved.
bool SameCup(const CMCup& a, const CMCup& b)
{
    return a.GetName() == b.GetName() && a.GetType() == b.GetType() && a.GetScoring() == b.GetScoring() &&
           a.GetScoreQualification() == b.GetScoreQualification() && a.GetLeaderBib() == b.GetLeaderBib() &&
           a.GetLeaderBibPriority() == b.GetLeaderBibPriority();
}

} // namespace

void CMCupEditorScreen::Open(const std::u16string& fileTitle)
{
    CMCup cup;
    const std::u16string path = m_owner->GetCupFiles()->GetPath(fileTitle);
    // Loaded before a member or control is touched, so an error passed on to the caller leaves the
    // screen as it was.
    cup.Load(path);
    // Stays empty if the hash fails. A hash that Save manages to compute later then differs from
    // it, which leads to the check of the file.
    m_readMd5.clear();
    try
    {
        m_readMd5 = ComputeFileMd5Text(path);
    }
    catch (const CMException&)
    {
        // Gone right after it was read: the save looks at it again.
    }
    // The bib items have to be there before the cup's bib can be selected by key.
    FillLeaderBibs();
    m_oldName = fileTitle;
    m_new = false;
    m_name->SetText(cup.GetName(), false);
    m_type->Select(static_cast<int32_t>(cup.GetType()));
    m_scoring->Select(static_cast<int32_t>(cup.GetScoring()));
    m_qualification->SetChecked(cup.GetScoreQualification());
    if (!m_leaderBib->SelectByKey(cup.GetLeaderBib()))
        m_leaderBib->SetCustomText(StripCustomMarker(cup.GetLeaderBib()) + u"?", cup.GetLeaderBib());
    // A priority outside the four items is kept: 3 is shown as "3?" with the key "3", which
    // GetShownCup turns back into 3.
    const std::u16string priority = IntegerToText(cup.GetLeaderBibPriority());
    if (!m_priority->SelectByKey(priority))
        m_priority->SetCustomText(priority + u"?", priority);
    UpdateVisibility();
    // Taken from the controls, not from the loaded cup. Whatever the controls change in a value on
    // its way in would otherwise look like an edit by the player.
    m_shown = GetShownCup();
}

// With no snapshot to compare against, a new cup is written on leaving even if nothing was typed;
// Save then finds a unique file name for the empty name.
void CMCupEditorScreen::Open()
{
    FillLeaderBibs();
    m_oldName.clear();
    m_new = true;
    m_name->SetText(u"", false);
    m_type->Select(0);
    m_scoring->Select(0);
    m_qualification->SetChecked(false);
    m_leaderBib->SelectByKey(kDefaultBib);
    m_priority->SelectByKey(u"1");
    UpdateVisibility();
    m_shown.reset();
    m_readMd5.clear();
}

// The qualification box goes with the first type and the second scoring, the priority with a
// leader bib other than NONE. Hiding a control does not reset it: GetShownCup still reads its
// value and the cup is saved with it.
void CMCupEditorScreen::UpdateVisibility(int32_t)
{
    const bool qualification = m_type->GetSelectedIndex() == 0 && m_scoring->GetSelectedIndex() == 1;
    m_qualification->SetVisible(qualification);
    m_qualificationLabel->SetVisible(qualification);
    const bool priority = !(m_leaderBib->GetSelectedIndex() == 0);
    m_priority->SetVisible(priority);
    m_priorityLabel->SetVisible(priority);
}

void CMCupEditorScreen::OnPushed()
{
    FillLeaderBibs();
    // Guards against adding the screen twice, as OnPopped removes it once.
    if (!m_listening)
        m_owner->GetLeaderBibFiles()->AddListener(this);
    m_listening = true;
}

void CMCupEditorScreen::OnListChanged(CMFileList& list)
{
    if (&list == m_owner->GetLeaderBibFiles())
        FillLeaderBibs();
}

void CMCupEditorScreen::OnPopped(PopArgument argument)
{
    if (m_listening)
        m_owner->GetLeaderBibFiles()->RemoveListener(this);
    m_listening = false;
    // Sent after a confirmed deletion, where saving would write the deleted cup again.
    if (argument == kPopDiscard)
        return;
    m_owner->RunTellingErrors([this] { Save(); });
}

// Works in a fixed order: choose the path, leave if nothing changed, check the old file, gather
// the changes, commit. Up to the commit the cup files stay as they are, so an exception or early
// return loses the edit but not the file.
void CMCupEditorScreen::Save()
{
    const CMFileList& cups = *m_owner->GetCupFiles();
    const std::u16string text = m_name->GetText();
    const std::u16string encoded = EncodeFileName(text);
    const std::u16string oldPath = m_new ? std::u16string() : cups.GetPath(m_oldName);
    // An unchanged title keeps its file: "Alps" with another scoring is written to "Alps" again. A
    // changed or empty one gets a unique name, as does a new cup, whose old name is empty.
    const std::u16string path = encoded != m_oldName || encoded.empty()
                                    ? MakeUniqueFileName(cups.GetFolder(), text, u".xml", 30)
                                    : cups.GetPath(encoded);
    // A folder that takes the file name of the cup's name makes it saved
    // under another: the player is told which, and how to have his.
    const std::u16string wanted = cups.GetPath(encoded);
    const bool besideFolder = !encoded.empty() && path != wanted && IsDirectory(wanted);
    const CMCup cup = GetShownCup();
    // Compared before the disk is looked at, so a file altered by something else meanwhile also
    // stays as it is there.
    if (!m_new && m_shown && SameCup(cup, *m_shown))
    {
        // Left as it was: the cup keeps its file and its name.
        m_savedName = m_oldName;
        return;
    }
    // If the old file has vanished there is nothing to check, and the cup is simply written again.
    if (!m_new && !oldPath.empty() && FileExists(oldPath))
    {
        // Changed on disk while shown: one that reads still takes the
        // player's edit, one that does not is left as it is for the player
        // to mend, and the edit is not written.
        std::u16string md5;
        try
        {
            // A failure leaves the text empty, which differs from a hash read at opening and so
            // leads to the checks below.
            md5 = ComputeFileMd5Text(oldPath);
        }
        catch (const CMException&)
        {
        }
        if (md5 != m_readMd5)
        {
            // A folder (or anything else that is no file) put in its place is
            // told as what stands in the way of the write.
            const UnreadFault fault = FindUnreadFault(oldPath);
            if (fault == UnreadFault::kFolder || fault == UnreadFault::kNotAFile)
                throw CMException(DescribeUnwrittenFile(
                    *GetWindowManager()->GetLanguageTable(),
                    ShownEditedSeasonFile(*m_owner, SeasonFile::kCup, m_oldName, oldPath), oldPath));
            try
            {
                // Loaded into a temporary just to see whether it throws; the values read are
                // dropped.
                CMCup().Load(oldPath);
            }
            catch (const CMException&)
            {
                // Named as the cup was read, as the player knows it.
                const CMLanguageTable& texts = *GetWindowManager()->GetLanguageTable();
                const std::u16string name = m_shown ? m_shown->GetName() : DecodeFileName(m_oldName);
                throw CMException(ReplaceAll(texts.GetText(u"CUPSPOILT"), u"%1", ShortenForMessage(name)));
            }
        }
    }
    // The folder first: a new cup may be the first of its folder.
    std::u16string folder = cups.GetFolder();
    if (!folder.empty() && folder.back() == u'\\')
        folder.pop_back();
    const std::u16string savedName = GetFileName(path, false);
    // A false result ends the save before the listeners are asked and with m_savedName unchanged.
    if (!WriteEditedSeasonFile(*m_owner, SeasonFile::kCup, savedName, path, [&folder] { DirCreate(folder); }))
        return;
    // The cup written first and its old file removed last, with what the
    // season renames between them: whole or not at all.
    CMFileChanges changes;
    // The write is held back until the commit, and its lambda refers to cup and path, so both have
    // to outlive that call.
    changes.Write(path, [&cup, &path] { cup.Save(path); });
    const bool renamed = !m_new && path != oldPath;
    if (renamed)
    {
        // Told before anything is written: the season adds the files that
        // name the cup. One it cannot read stops the rename here.
        const std::u16string previous = m_savedName;
        // Listeners read the new title through GetSavedName and add their files through
        // GetChanges. The event runs at once, so a pointer to the local object is enough, but it
        // has to be null again on both ways out.
        m_savedName = savedName;
        m_changes = &changes;
        try
        {
            FireEventNow(kCupRenamedEvent);
        }
        catch (const CMException& error)
        {
            m_changes = nullptr;
            m_savedName = previous;
            m_owner->QueueMessage(DescribeSeasonError(*GetWindowManager()->GetLanguageTable(), error));
            return;
        }
        m_changes = nullptr;
        // Put back even on success, because the commit can still fail; the new title is set for
        // good after it.
        m_savedName = previous;
        changes.Delete(oldPath);
    }
    if (!CommitEditedSeasonFiles(*m_owner, changes, SeasonFile::kCup, savedName, path))
        return;
    m_savedName = savedName;
    m_owner->RefreshCups();
    if (besideFolder)
        m_owner->QueueMessage(
            ReplaceAll(ReplaceAll(GetWindowManager()->GetLanguageTable()->GetText(u"SAVEDBESIDE"), u"%1",
                                  ShownEditedSeasonFile(*m_owner, SeasonFile::kCup, encoded, wanted)),
                       u"%2", ShownEditedSeasonFile(*m_owner, SeasonFile::kCup, savedName, path)));
}

// Used for the snapshot and for the save alike, so both pass through the same conversions. A list
// with no selected index counts as its first item.
CMCup CMCupEditorScreen::GetShownCup() const
{
    CMCup cup;
    cup.SetName(m_name->GetText());
    cup.SetType(static_cast<uint32_t>(m_type->GetSelectedIndex() < 0 ? 0 : m_type->GetSelectedIndex()));
    cup.SetScoring(static_cast<uint32_t>(m_scoring->GetSelectedIndex() < 0 ? 0 : m_scoring->GetSelectedIndex()));
    cup.SetScoreQualification(m_qualification->IsChecked());
    cup.SetLeaderBib(m_leaderBib->GetSelectedKey());
    cup.SetLeaderBibPriority(TextToInteger(m_priority->GetSelectedKey()));
    return cup;
}

void CMCupEditorScreen::OnDelete(int32_t)
{
    AddChild(m_deleteBox.Get());
    ShowModalBox(m_deleteBox.Get());
}

void CMCupEditorScreen::OnDeleteAnswer(int32_t answer)
{
    if (answer != 0)
        return;
    // A new cup, or one no longer listed, has no file to delete and is just dropped. If the
    // deletion fails, the screen stays open with the edit.
    if (!m_new && m_owner->GetCupFiles()->Contains(m_oldName))
    {
        if (!m_owner->RunTellingErrors([this] { FileDelete(m_owner->GetCupFiles()->GetPath(m_oldName)); }))
            return;
        m_owner->RefreshCups();
    }
    m_owner->PopScreen(kPopDiscard);
}

void CMCupEditorScreen::OnBack(int32_t)
{
    // This argument makes OnPopped save.
    m_owner->PopScreen(kPopDone);
}
