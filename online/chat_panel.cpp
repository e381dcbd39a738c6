/*
 * Queues chat messages and turns them into word-wrapped rows of labels above an input box. AddText
 * and AddNotice end in AddMessage, which fills m_pending; Update, the getters and key presses call
 * BuildPendingLines, which cuts the queue into pieces, makes widgets of the newest, trims old rows
 * and scrolls. Trimming leaves the kept rows at their old heights until PlaceLines runs, so it has
 * to follow. The input box feeds two further parts: a history compared against m_remembered, and
 * Tab completion, which keeps its place between presses in the m_completion fields.
 */
#include "online/chat_panel.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/exception.h"
#include "core/language_table.h"
#include "core/text_conversion.h"

#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/bitmap_font.h"
#include "engine/sprites/font_manager.h"
#include "frontend/screen_log.h"
#include "gui/edit_box.h"
#include "gui/grid_viewport.h"
#include "gui/label.h"
#include "gui/scroll_bars.h"
#include "gui/widget_sheet.h"

namespace
{

bool gChatEnabled = true;

// Windows virtual-key codes, compared with the `key` that OnKeyDown receives.
constexpr uint32_t kPageUp = 0x21;
constexpr uint32_t kPageDown = 0x22;
constexpr uint32_t kUp = 0x26;
constexpr uint32_t kDown = 0x28;
constexpr uint32_t kTab = 0x09;
// The colour of the game's own notices in the chat.
constexpr uint32_t kLeftOutColour = 0x00FF00u;

// The label sits at height 0 because it is a child of its line, which carries the row's height.
// Callers put the new label into a counted pointer at once.
CMLabel* MakeLineLabel(CMWindowManager* windowManager, float x, const std::u16string& text, uint32_t colour)
{
    return new CMLabel(windowManager, x, 0.0f, text, kDefaultFont, CMChatPanel::kTextSize, colour, 1.0f, 1.0f, 0,
                       0, -1.0f, -1.0f);
}

// A line's text as shown: its closing line break is not drawn.
std::u16string Shown(const std::u16string& text)
{
    // One break is enough to drop: FindLineBreak ends a piece right after its first break, so a
    // piece holds at most one, at its end.
    if (!text.empty() && text.back() == u'\n')
        return text.substr(0, text.size() - 1);
    return text;
}

// The size test comes first so that a text shorter than the prefix fails; an empty prefix matches
// every text.
bool StartsWith(const std::u16string& text, const std::u16string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The screen log of the process tests gets each chat text on one line.
void LogChatLine(const std::u16string& text)
{
    if (std::getenv("HVR4_TEST_SCREEN_LOG") == nullptr)
        return;
    std::u16string line = text;
    // A break inside the message would split the record over several log lines.
    std::replace(line.begin(), line.end(), u'\n', u' ');
    // A text that cannot be converted or logged must not stop the chat line itself, so the error
    // ends here.
    try
    {
        LogScreen("chat " + WideToUtf8(line));
    }
    catch (const CMException&)
    {
    }
}

} // namespace

bool IsChatEnabled()
{
    return gChatEnabled;
}

void SetChatEnabled(bool enabled)
{
    gChatEnabled = enabled;
}

// The new message goes in before the count is checked: the 33rd pushes out the first, and the
// caller learns that one was lost.
bool CMChatBacklog::Keep(const std::u16string& message)
{
    m_messages.push_back(message);
    if (m_messages.size() <= CMChatPanel::kMaxLines)
        return false;
    m_messages.pop_front();
    return true;
}

void CMChatBacklog::Show(const std::function<void(const std::u16string&)>& show)
{
    // A handler that calls Show again while messages are being handed over gets nothing, so the
    // order is kept and no message is shown twice.
    if (m_showing || m_messages.empty())
        return;
    std::deque<std::u16string> messages;
    // The loop runs over a local queue. A message kept by the handler meanwhile lands in the
    // emptied m_messages and waits for the next Show, without disturbing the iteration.
    messages.swap(m_messages);
    m_showing = true;
    for (const std::u16string& message : messages)
    {
        try
        {
            show(message);
        }
        catch (const CMException&)
        {
        }
    }
    m_showing = false;
}

bool FindPublicChatSender(const std::u16string& message, std::u16string& sender)
{
    // `start` is the length of the matched prefix, 11 or 3 characters with its line break. When
    // neither matches, `sender` is left as it was.
    size_t start = 0;
    if (StartsWith(message, u"SAY PUBLIC\n"))
        start = 11;
    else if (StartsWith(message, u"ME\n"))
        start = 3;
    else
        return false;
    // "ME\nAnna\nhello" gives "Anna". Without a second break find returns npos, the count stays
    // larger than the text, and substr takes all that is left.
    sender = message.substr(start, message.find(u'\n', start) - start);
    return true;
}

CMChatTextLine::CMChatTextLine(CMWindowManager* windowManager, float y, const std::u16string& text,
                               uint32_t colour)
    : CMUiElement(windowManager, 0.0f, y, CMChatPanel::kLineWidth, CMChatPanel::kRowHeight)
{
    m_label.Reset(MakeLineLabel(windowManager, 4.0f, text, colour));
    AddChild(m_label.Get());
}

CMChatTextLine::~CMChatTextLine() = default;

// The name starts at 4 and the text at 15 + nameWidth, which leaves 11 units between them: a name
// 100 wide ends at 104 and its text starts at 115. BuildPendingLines uses the same 15 to work out
// the room for the text, so the two must change together.
CMChatNameLine::CMChatNameLine(CMWindowManager* windowManager, float y, const std::u16string& name,
                               float nameWidth, uint32_t nameColour, const std::u16string& text,
                               uint32_t textColour)
    : CMUiElement(windowManager, 0.0f, y, CMChatPanel::kLineWidth, CMChatPanel::kRowHeight)
{
    m_name.Reset(MakeLineLabel(windowManager, 4.0f, name, nameColour));
    AddChild(m_name.Get());
    m_text.Reset(MakeLineLabel(windowManager, 15.0f + nameWidth, text, textColour));
    AddChild(m_text.Get());
}

CMChatNameLine::~CMChatNameLine() = default;

CMChatPanel::CMChatPanel(CMWindowManager* windowManager) : CMUiElement(windowManager, 50.0f, 710.0f, 1180.0f, 154.0f)
{
    // The same font and size as MakeLineLabel uses; with another font the measured line breaks
    // would not fit the drawn text.
    m_font.Reset(DeviceOf(windowManager)->GetFontManager()->GetFont(kDefaultFont));
    m_textArea.Reset(new CMListView(windowManager, 0.0f, 0.0f, 1180.0f, 118.0f, kLineWidth, kRowHeight));
    AddChild(m_textArea.Get());
    m_scrollBar.Reset(new CMVerticalScrollBar(windowManager, 1180.0f, 0.0f, 118.0f));
    m_scrollBar->SetTarget(m_textArea.Get());
    AddChild(m_scrollBar.Get());
    m_input.Reset(new CMChatEditBox(windowManager, kMaxInput, 0.0f, 124.0f, 1180.0f, 30.0f));
    m_input->SetSelectionEnabled(false);
    m_input->SetAlwaysActive(true);
    m_input->Connect(CMUiEvent::kEnter, this, &CMChatPanel::OnInputEnter, 0);
    AddChild(m_input.Get());
    // Comes last because SetLayout resizes and moves the text area, the scroll bar and the input,
    // which must exist by then.
    SetLayout(kMenuLayout);
}

CMChatPanel::~CMChatPanel() = default;

// Both layouts share the heights and differ in place and width. Rows are wrapped to kLineWidth in
// either, so a change of layout needs no new line breaks.
void CMChatPanel::SetLayout(Layout layout)
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    if (layout == kMenuLayout)
    {
        x = 50.0f;
        y = 710.0f;
        width = 1180.0f;
    }
    else if (layout == kJumpLayout)
    {
        x = 20.0f;
        y = 740.0f;
        width = 1240.0f;
    }
    else
    {
        return;
    }
    const float scale = DeviceOf(GetWindowManager())->GetUiScale();
    SetPosition(x, y);
    SetSize(width, 154.0f);
    m_textArea->SetSize(width, 118.0f);
    // The bar's offset from the right edge shrinks as the scale grows: with width 1180 it stands
    // at 1164 for scale 1 and at 1172 for scale 2.
    m_scrollBar->SetPosition(width - 16.0f / scale, 0.0f);
    m_input->SetSize(width, 30.0f);
}

float CMChatPanel::TextWidth(const std::u16string& text) const
{
    float width = 0.0f;
    for (size_t i = 0; i < text.size(); ++i)
        width += m_font->GetCharAdvance(kTextSize, 1.0f, text, i);
    return width;
}

// Adds up character advances until `width` is passed, then goes back to the last space. With 10
// units a character and a width of 100, "hello world" overflows at index 10 and returns 6, so
// "world" opens the next line. A word without a space before it is split at the overflowing
// character. If the very first character does not fit, the result is `start` itself, and callers
// have to deal with that.
size_t CMChatPanel::FindLineBreak(const std::u16string& text, size_t start, float width) const
{
    float running = 0.0f;
    size_t afterSpace = std::u16string::npos;
    for (size_t i = start; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        // A break ends the line whatever the width and belongs to the line it ends, so the next
        // one starts behind it.
        if (c == u'\n')
            return i + 1;
        const float advance = m_font->GetCharAdvance(kTextSize, 1.0f, text, i);
        running += advance;
        // What takes no room (a pair's second half) stays with what it follows.
        if (running > width && advance > 0.0f)
            return afterSpace == std::u16string::npos ? i : afterSpace;
        if (c == u' ')
            afterSpace = i + 1;
    }
    return text.size();
}

// Also true when all rows fit on one page, so a panel that is not yet full follows new lines.
bool CMChatPanel::IsShowingLastRow() const
{
    return m_scrollBar->GetPageSize() + m_scrollBar->GetPosition() >= m_scrollBar->GetItemCount();
}

void CMChatPanel::AppendLine(const CMCountedPtr<CMUiElement>& line)
{
    // The row index is the number of lines before this one is added, so the position has to be set
    // ahead of push_back.
    line->SetPosition(0.0f, kRowHeight * static_cast<float>(m_lines.size()));
    m_lines.push_back(line);
    m_textArea->AddChild(line.Get());
}

// Drops rows from the top until kMaxLines remain and returns how many went: 30 rows plus 5 new
// ones make 35, so 3 go. The caller needs that number to keep the view on the same text.
uint32_t CMChatPanel::TrimLines()
{
    uint32_t removed = 0;
    while (m_lines.size() > kMaxLines)
    {
        // The child is detached while m_lines still holds its reference; after pop_front the line
        // may be gone.
        m_textArea->RemoveChild(m_lines.front().Get());
        m_lines.pop_front();
        ++removed;
    }
    if (removed > 0)
    {
        m_linesMoved = true;
        m_scrollBar->SetItemCount(static_cast<uint32_t>(m_lines.size()));
    }
    return removed;
}

void CMChatPanel::PlaceLines()
{
    if (!m_linesMoved)
        return;
    m_linesMoved = false;
    for (size_t i = 0; i < m_lines.size(); ++i)
        m_lines[i]->SetPosition(0.0f, kRowHeight * static_cast<float>(i));
}

CMListView* CMChatPanel::GetTextArea()
{
    BuildPendingLines();
    PlaceLines();
    return m_textArea.Get();
}

CMVerticalScrollBar* CMChatPanel::GetScrollBar()
{
    BuildPendingLines();
    return m_scrollBar.Get();
}

const std::deque<CMCountedPtr<CMUiElement>>& CMChatPanel::GetLines()
{
    BuildPendingLines();
    PlaceLines();
    return m_lines;
}

void CMChatPanel::Update()
{
    CMUiElement::Update();
    // Building comes before placing, since its trimming is what sets m_linesMoved.
    BuildPendingLines();
    PlaceLines();
}

// Follows the newest line if the end was in view; otherwise holds the text the player is reading.
// With row 10 on top and 3 rows removed, the same line is now row 7. If 10 or more were removed,
// that line is at the top or gone, and the view goes to row 0; the test also keeps the unsigned
// subtraction from wrapping.
void CMChatPanel::ScrollAfterAdding(bool wasAtEnd, uint32_t firstRowBefore, uint32_t removed)
{
    if (wasAtEnd)
        m_scrollBar->ScrollToEnd();
    else if (removed >= firstRowBefore)
        m_scrollBar->ScrollTo(0);
    else
        m_scrollBar->ScrollTo(firstRowBefore - removed);
}

void CMChatPanel::AddText(const std::u16string& text, uint32_t colour)
{
    // With an empty name no name row is made, so the name colour 0 is not used.
    AddMessage(std::u16string(), text, 0, colour);
}

void CMChatPanel::AddNotice(const std::u16string& pattern, const std::vector<std::u16string>& values,
                            uint32_t colour)
{
    // One pass: a value that itself reads "%2" stays as it is.
    std::u16string out;
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        // A placeholder is '%' and one character, counted from '1' and checked against the number
        // of values. With two values "%2" is replaced, while "%0", "%3" and a '%' at the very end
        // stay as written.
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' &&
            static_cast<size_t>(pattern[i + 1] - u'1') < values.size())
        {
            out += CutTextToWidth(*m_font, kTextSize, 1.0f, values[pattern[i + 1] - u'1'], kNoticeValueWidth);
            ++i;
            continue;
        }
        out += pattern[i];
    }
    AddText(out, colour);
}

void CMChatPanel::AddMessage(const std::u16string& name, const std::u16string& text, uint32_t nameColour,
                             uint32_t textColour)
{
    // A peer's name of any length is cut to the line before anything
    // measures or lays it out: only what can be seen is looked at.
    const std::u16string shownName =
        name.empty() ? name : CutTextToWidth(*m_font, kTextSize, 1.0f, name, kNameWidth);
    LogChatLine(shownName + text);
    // Nothing to show: no line, and no place among the newest.
    if (shownName.empty() && text.empty())
        return;
    // The queue keeps the full text but the cut name; nameCut is found by comparing lengths and
    // later sends the text to the next row.
    m_pending.push_back(PendingMessage{shownName, text, nameColour, textColour, shownName.size() != name.size()});
    // Beyond 32 waiting messages the oldest is dropped and counted for the notice.
    if (m_pending.size() > kMaxLines)
    {
        m_pending.pop_front();
        ++m_leftOut;
    }
}

// After 40 messages in one frame 32 wait and m_leftOut is 8. The queue is full, so one more gives
// way, the notice reports 9, and 31 messages plus the notice remain.
void CMChatPanel::TakeLeftOutNotice()
{
    if (m_leftOut == 0)
        return;
    // The notice takes the place of the oldest message when all are taken.
    if (m_pending.size() >= kMaxLines)
    {
        m_pending.pop_front();
        ++m_leftOut;
    }
    std::u16string text = GetWindowManager()->GetLanguageTable()->GetText(u"CHAT044");
    // A language text without "%1" is shown unchanged, without the number.
    const size_t at = text.find(u"%1");
    if (at != std::u16string::npos)
        text.replace(at, 2, UnsignedToText(m_leftOut));
    m_leftOut = 0;
    LogChatLine(text);
    // The notice stands after the newest messages, in the rows the panel
    // shows: before them, a flood's lines pushed it out of sight.
    m_pending.push_back(PendingMessage{std::u16string(), text, 0, kLeftOutColour, false});
}

void CMChatPanel::BuildPendingLines()
{
    TakeLeftOutNotice();
    if (m_pending.empty())
        return;
    std::deque<PendingMessage> pending;
    // The queue is emptied before any line is made. The pieces point into this local copy, which
    // must stay unchanged until the last widget is built.
    pending.swap(m_pending);
    // The view has to be read before rows are added, because the new item count and the trimming
    // change what counts as the end.
    const bool wasAtEnd = IsShowingLastRow();
    const uint32_t firstRow = m_scrollBar->GetPosition();
    // The pieces first: only the newest 32 become widgets, so a huge text or
    // many messages cost no more widgets than the panel shows.
    struct Piece
    {
        const PendingMessage* message;
        std::u16string text;
        bool named;
        float nameWidth;
    };
    std::deque<Piece> pieces;
    // Drops the oldest piece once there are 33. A long message can thus lose its name row and show
    // just its last rows.
    auto keep = [&pieces](Piece piece)
    {
        pieces.push_back(std::move(piece));
        if (pieces.size() > kMaxLines)
            pieces.pop_front();
    };
    for (const PendingMessage& message : pending)
    {
        const std::u16string& text = message.text;
        size_t start = 0;
        if (!message.name.empty())
        {
            // A name 100 wide leaves 1155 - 115 = 1040 units for text. With no room, or a first
            // word too wide for it, the name row can stay without text. An empty text still gives
            // the name its row.
            const float nameWidth = TextWidth(message.name);
            // A cut name fills the line: the text starts on the next.
            const float room = message.nameCut ? 0.0f : kLineWidth - (15.0f + nameWidth);
            const size_t end = FindLineBreak(text, 0, room);
            keep(Piece{&message, text.substr(0, end), true, nameWidth});
            start = end;
        }
        // A closing break adds no empty row, as nothing is left behind it: "a\n" makes one row,
        // "a\n\nb" makes three, the middle one empty.
        while (start < text.size())
        {
            // The result can equal `start`; without the forced step below the loop would not end.
            size_t end = FindLineBreak(text, start, kLineWidth);
            // A character wider than the whole line still takes a line of its own.
            if (end == start)
                end = start + 1;
            keep(Piece{&message, text.substr(start, end - start), false, 0.0f});
            start = end;
        }
    }
    CMWindowManager* windowManager = GetWindowManager();
    for (const Piece& piece : pieces)
    {
        const float y = kRowHeight * static_cast<float>(m_lines.size());
        const PendingMessage& message = *piece.message;
        if (piece.named)
            AppendLine(CMCountedPtr<CMUiElement>(new CMChatNameLine(windowManager, y, message.name, piece.nameWidth,
                                                                    message.nameColour, Shown(piece.text),
                                                                    message.textColour)));
        else
            AppendLine(
                CMCountedPtr<CMUiElement>(new CMChatTextLine(windowManager, y, Shown(piece.text), message.textColour)));
    }
    // Counts the new rows first; TrimLines lowers the count again if it removes some. Scrolling
    // comes last so that it works with the final number of rows.
    m_scrollBar->SetItemCount(static_cast<uint32_t>(m_lines.size()));
    const uint32_t removed = TrimLines();
    ScrollAfterAdding(wasAtEnd, firstRow, removed);
}

// Empties messages, input, history and completion. The names go as well, so the owner has to add
// them again; the input handler and the layout stay.
void CMChatPanel::Clear()
{
    m_pending.clear();
    m_leftOut = 0;
    // Lines are detached from the text area before m_lines gives up its references.
    for (const CMCountedPtr<CMUiElement>& line : m_lines)
        m_textArea->RemoveChild(line.Get());
    m_lines.clear();
    m_linesMoved = false;
    m_scrollBar->SetItemCount(0);
    m_scrollBar->ScrollTo(0);
    m_input->SetText(std::u16string(), false);
    m_history.clear();
    m_completionNames.clear();
    m_historyPosition = 0;
    m_remembered.clear();
    m_completionStarted = false;
    m_completionCaret = 0;
    m_completionStart = 0;
    m_separatorLength = 0;
}

void CMChatPanel::AddCompletionName(const std::u16string& name)
{
    // At the cap a new name is ignored without notice, and the names already held stay.
    if (m_completionNames.size() >= kMaxCompletionNames)
        return;
    m_completionNames.insert(name);
}

void CMChatPanel::RemoveCompletionName(const std::u16string& name)
{
    m_completionNames.erase(name);
}

void CMChatPanel::SetInputLine(const std::u16string& text)
{
    m_input->SetText(text, false);
    m_input->SetCursor(static_cast<uint32_t>(m_input->GetRawText().size()));
    // Read back from the box, which may have shortened the text. As it now equals the box's
    // content, a recalled line that is not edited is not saved again as a new entry.
    m_remembered = m_input->GetRawText();
}

// Stores the line, empties the box and hands the line on, empty ones included. m_remembered keeps
// the line, so entering "hi" twice in a row stores it once.
void CMChatPanel::OnInputEnter(int32_t)
{
    const std::u16string line = m_input->GetRawText();
    if (line != m_remembered && !line.empty())
    {
        m_history.push_front(line);
        if (m_history.size() > kMaxHistory)
            m_history.pop_back();
    }
    m_historyPosition = 0;
    m_remembered = line;
    // The box is emptied before the handler runs; text the handler puts into it therefore stays.
    m_input->SetText(std::u16string(), false);
    if (m_inputHandler.IsSet())
        m_inputHandler(line);
}

// Saves an edited line at the front before Up or Down leaves it. Positions count from 1, and 0 is
// the empty line. The push shifts the entries by one, so the position steps along: with "b" and
// "a" stored and "x" typed at 0, it becomes 1 for "x", and Up goes on to 2, "b".
void CMChatPanel::SaveEditedInput(bool alwaysStep)
{
    const std::u16string input = m_input->GetRawText();
    if (input == m_remembered || input.empty())
        return;
    m_history.push_front(input);
    if (m_history.size() > kMaxHistory)
        m_history.pop_back();
    // In a full history at position 32, Down must step to 33 so that its own decrement lands on
    // 32, where the next newer entry now lies. Up does not step there and stays within the list.
    if (alwaysStep || m_historyPosition < static_cast<int32_t>(m_history.size()))
        ++m_historyPosition;
}

void CMChatPanel::ShowHistoryEntry()
{
    if (m_historyPosition > 0 && m_historyPosition <= static_cast<int32_t>(m_history.size()))
        SetInputLine(m_history[static_cast<size_t>(m_historyPosition - 1)]);
    else
        SetInputLine(std::u16string());
}

bool CMChatPanel::OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t, uint8_t)
{
    // The keys scroll over the lines as the player sees them.
    BuildPendingLines();
    // A repeat count of 0 is taken as one press. It multiplies the page steps; Up and Down move by
    // one entry whatever it is.
    const uint32_t repeat = std::max<uint32_t>(repeatCount, 1);
    switch (key)
    {
    case kUp:
        SaveEditedInput(false);
        if (m_historyPosition < static_cast<int32_t>(m_history.size()))
            ++m_historyPosition;
        ShowHistoryEntry();
        return true;
    case kDown:
        SaveEditedInput(true);
        if (m_historyPosition > 0)
            --m_historyPosition;
        ShowHistoryEntry();
        return true;
    case kPageUp:
    {
        const uint32_t step = m_scrollBar->GetPageSize() * repeat;
        const uint32_t first = m_scrollBar->GetPosition();
        // With a step of 12 rows, row 20 goes to 8 and row 10 goes to 0; the test keeps the
        // unsigned subtraction from wrapping.
        m_scrollBar->ScrollTo(first > step ? first - step : 0);
        return true;
    }
    case kPageDown:
    {
        // Worked out in 64 bits, as page size times repeat could overflow 32 before the limit is
        // applied.
        const uint64_t next =
            uint64_t(m_scrollBar->GetPosition()) + uint64_t(m_scrollBar->GetPageSize()) * repeat;
        m_scrollBar->ScrollTo(static_cast<uint32_t>(std::min<uint64_t>(next, m_scrollBar->GetItemCount())));
        return true;
    }
    case kTab:
        CompleteName();
        return false;
    default:
        return false;
    }
}

// The first Tab completes the text before the caret, further ones step through the other matches.
// With "Anna" and "Anton" known, "An" becomes "Anna: ", then "Anton: ", then "Anna: " again. An
// edit in between starts a new completion.
void CMChatPanel::CompleteName()
{
    const bool edited = m_input->TakeTouched();
    std::u16string text = m_input->GetRawText();
    const uint32_t caret = std::min<uint32_t>(m_input->GetCursor(), static_cast<uint32_t>(text.size()));
    // These tests keep the offsets usable: the typed prefix must still lie within the text, and
    // the caret must be far enough right for the separator length to be subtracted.
    if (!edited && m_completionStarted && m_completionStart < m_completionCaret &&
        caret >= m_completionStart + m_separatorLength && m_completionCaret <= text.size())
    {
        const std::u16string firstPrefix = text.substr(m_completionStart, m_completionCaret - m_completionStart);
        const uint32_t currentEnd = caret - m_separatorLength;
        if (currentEnd < m_completionStart)
            return;
        const std::u16string current = text.substr(m_completionStart, currentEnd - m_completionStart);
        // If the caret was moved or the name has been removed, the text before the separator is no
        // known name and Tab does nothing.
        auto found = m_completionNames.find(current);
        if (found == m_completionNames.end())
            return;
        auto next = found;
        // Wraps round the sorted set and stops at the current name at the latest, so a sole match
        // is replaced by itself.
        do
        {
            ++next;
            if (next == m_completionNames.end())
                next = m_completionNames.begin();
        } while (next != found && !StartsWith(*next, firstPrefix));
        text.replace(m_completionStart, current.size(), *next);
        m_input->SetText(text, false);
        m_input->SetCursor(m_completionStart + static_cast<uint32_t>(next->size()) + m_separatorLength);
        // The result is dropped on purpose: the panel's own change must not count as the player's
        // edit at the next Tab.
        m_input->TakeTouched();
        return;
    }
    m_completionStarted = false;
    m_completionCaret = caret;
    m_separatorLength = 0;
    // Tries the longest piece before the caret first, then shorter ones, so names with spaces can
    // match. In "hi An" the pieces from 0, 1 and 2 fail and "An" at 3 gives "hi Anna ".
    for (uint32_t s = 0; s < caret; ++s)
    {
        const std::u16string prefix = text.substr(s, caret - s);
        // Commands complete only at the start of the line.
        if (s != 0 && prefix[0] == u'/')
            continue;
        // The set is sorted, so if any name starts with the prefix, the first of them is found
        // here.
        const auto match = m_completionNames.lower_bound(prefix);
        if (match == m_completionNames.end() || !StartsWith(*match, prefix))
            continue;
        const std::u16string& name = *match;
        std::u16string separator;
        // Commands get no separator. A name gets ": " at the start of the line and a space further
        // in; in a command line it gets none, except after "/msg", where more text follows.
        if (name[0] != u'/')
        {
            if (StartsWith(text, u"/") && !StartsWith(text, u"/msg"))
                separator.clear();
            else
                separator = s != 0 ? u" " : u": ";
        }
        const std::u16string inserted = name.substr(prefix.size()) + separator;
        text.insert(caret, inserted);
        m_input->SetText(text, false);
        // The field may have cut the text at its maximum length.
        const uint32_t length = static_cast<uint32_t>(m_input->GetRawText().size());
        m_input->SetCursor(std::min<uint32_t>(caret + static_cast<uint32_t>(inserted.size()), length));
        m_input->TakeTouched();
        m_completionStarted = true;
        m_completionStart = s;
        m_separatorLength = static_cast<uint32_t>(separator.size());
        return;
    }
}
