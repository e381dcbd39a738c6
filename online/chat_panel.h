#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "engine/app/bound_method.h"
#include "engine/app/ui_element.h"
#include "engine/graphics/resource.h"

class CMBitmapFont;
class CMChatEditBox;
class CMLabel;
class CMListView;
class CMVerticalScrollBar;

// The program-wide chat switch (on when the program starts).
bool IsChatEnabled();
void SetChatEnabled(bool enabled);
// Whether `message` is a peer's public chat (SAY PUBLIC or ME), and its
// sender, found without reading the rest: what is left out when messages
// come faster than they can be shown.
bool FindPublicChatSender(const std::u16string& message, std::u16string& sender);

// A peer's public chat put aside unread while messages come faster than the
// frames hand them over: only the newest, as many as the panel shows, are
// kept for the owner to show once a frame; the older ones are left out.
class CMChatBacklog
{
public:
    // True when the oldest message kept was pushed out (left out).
    bool Keep(const std::u16string& message);
    // Hands the kept messages to `show` (the owner's message handler),
    // oldest first, and empties the backlog; a message the handler cannot
    // read is not shown, and the conversation goes on.
    void Show(const std::function<void(const std::u16string&)>& show);
    // Whether Show is handing messages over (they are not to be put aside
    // again).
    bool IsShowing() const { return m_showing; }

private:
    std::deque<std::u16string> m_messages;
    bool m_showing = false;
};

// One line of chat text in one colour.
class CMChatTextLine : public CMUiElement
{
public:
    CMChatTextLine(CMWindowManager* windowManager, float y, const std::u16string& text, uint32_t colour);
    ~CMChatTextLine() override;
    CMLabel* GetLabel() const { return m_label.Get(); }

private:
    CMCountedPtr<CMLabel> m_label;
};

// The first line of a chat message: the sender's name, then the text.
class CMChatNameLine : public CMUiElement
{
public:
    CMChatNameLine(CMWindowManager* windowManager, float y, const std::u16string& name, float nameWidth,
                   uint32_t nameColour, const std::u16string& text, uint32_t textColour);
    ~CMChatNameLine() override;
    CMLabel* GetNameLabel() const { return m_name.Get(); }
    CMLabel* GetTextLabel() const { return m_text.Get(); }

private:
    CMCountedPtr<CMLabel> m_name;
    CMCountedPtr<CMLabel> m_text;
};

// The chat window of the lobby and the online rooms: word-wrapped coloured
// lines (the newest 32 kept) above a one-line input with a history of the
// typed lines (Up, Down) and Tab completion of names and commands.
class CMChatPanel : public CMUiElement
{
public:
    using InputHandler = CMBoundMethod<void(const std::u16string&)>;

    static constexpr uint32_t kMaxLines = 32;
    static constexpr uint32_t kMaxHistory = 32;
    static constexpr uint32_t kMaxInput = 256;
    // The owner's completion names are capped, so that a flood of names
    // cannot make every Tab walk an unbounded set.
    static constexpr size_t kMaxCompletionNames = 5000;
    static constexpr float kLineWidth = 1155.0f;
    static constexpr float kRowHeight = 19.0f;
    static constexpr float kTextSize = 22.0f;
    // A sender's name ends with the line, short of the scroll bar (its label
    // stands 4 units in): a longer one is cut and ends in "...".
    static constexpr float kNameWidth = kLineWidth - 4.0f;
    // A third of a line: a notice of two names and the game's words still
    // reads on one.
    static constexpr float kNoticeValueWidth = kLineWidth / 3.0f;
    // Where the panel lies: below the list of the lobby and of a room's
    // standings screens, or wider and lower over the jump screen.
    enum Layout : int32_t
    {
        kMenuLayout = 0,
        kJumpLayout = 1,
    };

    explicit CMChatPanel(CMWindowManager* windowManager);
    ~CMChatPanel() override;

    // A value outside Layout changes nothing.
    void SetLayout(Layout layout);
    template <typename Target, typename Class>
    void SetInputHandler(Target* target, void (Class::*method)(const std::u16string&))
    {
        m_inputHandler = InputHandler(target, method);
    }
    void AddText(const std::u16string& text, uint32_t colour);
    // A notice: the game's own text `pattern` with %1, %2 ... replaced in one
    // pass by `values` (names and texts of peers), each cut as a list cell
    // is to kNoticeValueWidth, so a peer's text of any length takes a part
    // of one line.
    void AddNotice(const std::u16string& pattern, const std::vector<std::u16string>& values, uint32_t colour);
    // A chat message: the sender's name (cut to kNameWidth) and the start of
    // the text on the first line, the rest of the text on the lines below.
    void AddMessage(const std::u16string& name, const std::u16string& text, uint32_t nameColour,
                    uint32_t textColour);
    // A chat line that came faster than the panel could show it and was
    // dropped unread: the panel says how many with its next lines.
    void LeaveOut() { ++m_leftOut; }
    uint64_t GetLeftOut() const { return m_leftOut; }
    void Clear();
    void AddCompletionName(const std::u16string& name);
    void RemoveCompletionName(const std::u16string& name);

    bool OnKeyDown(uint32_t key, uint16_t repeatCount, uint16_t keyFlags, uint8_t modifiers) override;

    // Where the line ends that starts at `start`: the index after its last
    // character (at least one character is taken).
    size_t FindLineBreak(const std::u16string& text, size_t start, float width) const;
    void CompleteName();
    // The Enter event of the input box.
    void OnInputEnter(int32_t unused);
    // Sets the input text and the remembered text, caret at the end.
    void SetInputLine(const std::u16string& text);

    CMChatEditBox* GetInput() const { return m_input.Get(); }
    // The text area, the scroll bar and the lines as they stand once the
    // messages added since the last frame have become lines.
    CMListView* GetTextArea();
    CMVerticalScrollBar* GetScrollBar();
    const std::deque<CMCountedPtr<CMUiElement>>& GetLines();
    // Makes the lines of the messages added since the last frame and brings
    // the line places up to date, once a frame.
    void Update() override;
    const std::deque<std::u16string>& GetHistory() const { return m_history; }
    const std::set<std::u16string>& GetCompletionNames() const { return m_completionNames; }
    const std::u16string& GetRememberedText() const { return m_remembered; }

private:
    // A message added but not yet made into lines.
    struct PendingMessage
    {
        std::u16string name;
        std::u16string text;
        uint32_t nameColour;
        uint32_t textColour;
        // The name was longer than the line and shows cut.
        bool nameCut;
    };

    // Makes the pending messages into lines: only the newest kMaxLines of
    // their pieces become widgets, the notice of the messages left out last.
    void BuildPendingLines();
    // Puts the notice of the messages left out, if any were, after the
    // pending ones.
    void TakeLeftOutNotice();
    float TextWidth(const std::u16string& text) const;
    bool IsShowingLastRow() const;
    // Scrolls after lines were added, given what was in view before.
    void ScrollAfterAdding(bool wasAtEnd, uint32_t firstRowBefore, uint32_t removed);
    void AppendLine(const CMCountedPtr<CMUiElement>& line);
    uint32_t TrimLines();
    void PlaceLines();
    void SaveEditedInput(bool alwaysStep);
    void ShowHistoryEntry();

    CMCountedPtr<CMListView> m_textArea;
    CMCountedPtr<CMVerticalScrollBar> m_scrollBar;
    CMCountedPtr<CMChatEditBox> m_input;
    CMResourceRef<CMBitmapFont> m_font;
    InputHandler m_inputHandler;
    std::deque<CMCountedPtr<CMUiElement>> m_lines;
    // Messages wait here until the frame shows them, so that a flood costs a
    // copy a message, not a line of widgets each. Each makes at least one
    // line, so beyond the newest kMaxLines they could never be shown: older
    // ones are dropped, not kept.
    std::deque<PendingMessage> m_pending;
    // Messages dropped unshown since the last notice that said so.
    uint64_t m_leftOut = 0;
    // Set when trimming moved the kept lines up: they are re-placed once, not
    // once per added message, which a flood of messages made the main cost
    // of a frame.
    bool m_linesMoved = false;
    std::deque<std::u16string> m_history;
    int32_t m_historyPosition = 0;
    std::u16string m_remembered;
    std::set<std::u16string> m_completionNames;
    bool m_completionStarted = false;
    uint32_t m_completionCaret = 0;
    uint32_t m_completionStart = 0;
    uint32_t m_separatorLength = 0;
};
