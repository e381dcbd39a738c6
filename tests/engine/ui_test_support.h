/*
 * Stands in for the two sides a window manager works with in tests: the main thread it asks for
 * things, and the elements it sends input to. The fake link uses one mutex and one condition
 * variable, so a test can hold a question open on one thread and answer it from another. For that,
 * call HoldQuestions first, let the other thread ask, then call WaitForHeldQuestion and
 * AnswerHeldQuestion. The recording elements turn handler calls into lines of text in a shared
 * log, so one comparison checks which element got what, and in which order.
 */
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/main_window_link.h"
#include "engine/app/ui_element.h"

// The main thread's side of the window manager, answering from the test.
class FakeMainWindowLink : public CMMainWindowLink
{
public:
    // Returns the preset answer at once, or blocks the calling thread until the test releases it.
    // The count goes up before the wait, so GetQuestionCount already includes a question that is
    // still held.
    bool AskFrameQuestion() override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_questions;
        if (!m_holdQuestions)
        {
            return m_answer;
        }
        m_questionPending = true;
        m_changed.notify_all();
        // The wait gives up the mutex while it sleeps, which is what lets AnswerHeldQuestion take
        // it. The predicate is needed because all three waits share m_changed and can be woken by
        // news meant for another, or by nothing at all.
        m_changed.wait(lock, [this] { return !m_questionPending; });
        return m_heldAnswer;
    }

    void PostThreadEnded() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_threadEnded;
        m_changed.notify_all();
    }

    // A move is recorded even when the call is set to report failure, so a test can see that it
    // was tried.
    bool MoveSystemCursor(uint32_t x, uint32_t y) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cursorMoves.emplace_back(x, y);
        return m_cursorMoveSucceeds;
    }

    // A clipboard of the test's own, in UTF-8.
    std::string ReadClipboard() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_clipboard;
    }
    bool WriteClipboard(const std::string& utf8) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_clipboard = utf8;
        return true;
    }

    // Every question is answered with this when questions are not held.
    void SetAnswer(bool answer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answer = answer;
    }
    // Held questions wait until AnswerHeldQuestion.
    void HoldQuestions()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holdQuestions = true;
    }
    // Returns at once if a question is already pending, so it does not matter which thread gets
    // here first. Without an earlier HoldQuestions no question becomes pending and the wait does
    // not end.
    void WaitForHeldQuestion()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_questionPending; });
    }
    // Also ends the holding and makes this the preset answer, so later questions return at once
    // with the same value. If no question has come in yet, the next one simply gets this answer
    // without waiting.
    void AnswerHeldQuestion(bool answer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holdQuestions = false;
        m_answer = answer;
        // Kept apart from m_answer so that a SetAnswer made before the released thread wakes up
        // cannot change what that thread returns.
        m_heldAnswer = answer;
        m_questionPending = false;
        m_changed.notify_all();
    }
    // The count is not reset, so this passes at once if the thread ended before the call, and a
    // second call does not wait for a second ending.
    void WaitForThreadEnded()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_threadEnded > 0; });
    }
    int GetQuestionCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_questions;
    }
    int GetThreadEndedCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threadEnded;
    }
    void SetCursorMoveSucceeds(bool succeeds) { m_cursorMoveSucceeds = succeeds; }
    // Returns a copy made under the lock, so the test can walk through it while further moves are
    // being added.
    std::vector<std::pair<uint32_t, uint32_t>> GetCursorMoves()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_cursorMoves;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_answer = true;
    bool m_holdQuestions = false;
    bool m_questionPending = false;
    bool m_heldAnswer = false;
    int m_questions = 0;
    int m_threadEnded = 0;
    bool m_cursorMoveSucceeds = true;
    std::string m_clipboard;
    std::vector<std::pair<uint32_t, uint32_t>> m_cursorMoves;
};

// A UI element that writes every input it gets into a shared log, as
// "<name> <handler> <x>,<y> <key state> <modifiers>" for mouse input and
// "<name> <handler> <key> <repeat> <flags> <modifiers>" for keys.
class RecordingElement : public CMUiElement
{
public:
    // The log is borrowed and must outlive the element. Elements given the same log show the order
    // of calls between them.
    RecordingElement(CMWindowManager* windowManager, std::string name, std::vector<std::string>* log, float x,
                     float y, float width, float height)
        : CMUiElement(windowManager, x, y, width, height), m_name(std::move(name)), m_log(log)
    {
    }

    // Whether the input handlers take what they get.
    bool takes = true;
    // Whether enter and leave notices are logged (they never take).
    bool logsEnterLeave = false;

    int cancels = 0;
    // Counts OnMoved, not OnMouseMove, which goes to the log. Of these counters only cancels has a
    // log line to go with it.
    int moves = 0;
    int resizes = 0;
    int visibilityChanges = 0;
    int layerChanges = 0;
    int updates = 0;

    bool OnLeftDown(float x, float y, uint32_t keyState, uint8_t modifiers) override
    {
        return Mouse("leftdown", x, y, keyState, modifiers);
    }
    bool OnLeftUp(float x, float y, uint32_t keyState, uint8_t modifiers) override
    {
        return Mouse("leftup", x, y, keyState, modifiers);
    }
    bool OnRightDown(float x, float y, uint32_t keyState, uint8_t modifiers) override
    {
        return Mouse("rightdown", x, y, keyState, modifiers);
    }
    bool OnMiddleUp(float x, float y, uint32_t keyState, uint8_t modifiers) override
    {
        return Mouse("middleup", x, y, keyState, modifiers);
    }
    // Builds its own line because the notches stand between position and key state: for an element
    // named a, 1.5 notches at 10,20 with key state 0 and modifiers 2 give "a wheel 10,20 1.5 0 2".
    bool OnWheel(float x, float y, float notches, int16_t keyState, uint8_t modifiers) override
    {
        Log("wheel " + Number(x) + "," + Number(y) + " " + Number(notches) + " " + std::to_string(keyState) +
            " " + std::to_string(modifiers));
        return takes;
    }
    bool OnMouseMove(float x, float y, uint32_t keyState, uint8_t modifiers) override
    {
        return Mouse("move", x, y, keyState, modifiers);
    }
    bool OnMouseEnter(float x, float y, uint32_t keyState, uint8_t modifiers) override
    {
        if (logsEnterLeave)
        {
            Mouse("enter", x, y, keyState, modifiers);
        }
        return false;
    }
    bool OnMouseLeave(float x, float y, uint32_t keyState, uint8_t modifiers) override
    {
        if (logsEnterLeave)
        {
            Mouse("leave", x, y, keyState, modifiers);
        }
        return false;
    }
    bool OnKeyDown(uint32_t key, uint16_t repeat, uint16_t flags, uint8_t modifiers) override
    {
        return Key("keydown", key, repeat, flags, modifiers);
    }
    bool OnKeyUp(uint32_t key, uint16_t repeat, uint16_t flags, uint8_t modifiers) override
    {
        return Key("keyup", key, repeat, flags, modifiers);
    }
    // The character is logged as its number, so 'A' appears as 65.
    bool OnChar(char16_t character, uint16_t repeat, uint16_t flags, uint8_t modifiers) override
    {
        return Key("char", character, repeat, flags, modifiers);
    }
    void OnCancel() override
    {
        Log("cancel");
        ++cancels;
    }
    void Update() override { ++updates; }
    void OnMoved() override { ++moves; }
    void OnResized() override { ++resizes; }
    void OnVisibilityChanged() override { ++visibilityChanges; }
    void OnLayerChanged() override { ++layerChanges; }

    // Event handlers and drag callbacks that log themselves.
    void Handler(int32_t argument) { Log("handler " + std::to_string(argument)); }
    // Logs "<name> <what> <source> <target> <x>,<y>": when b handles a drop of a onto itself at
    // 10,20, the line is "b drop a b 10,20". The result is acceptsDrag whatever the kind of call.
    bool DragCallback(const char* what, CMUiElement* source, CMUiElement* target, float x, float y)
    {
        Log(std::string(what) + " " + NameOf(source) + " " + NameOf(target) + " " + Number(x) + "," +
            Number(y));
        return acceptsDrag;
    }
    bool DragBegin(CMUiElement* s, CMUiElement* t, float x, float y)
    {
        return DragCallback("dragbegin", s, t, x, y);
    }
    bool DragEnd(CMUiElement* s, CMUiElement* t, float x, float y)
    {
        return DragCallback("dragend", s, t, x, y);
    }
    bool DragEnter(CMUiElement* s, CMUiElement* t, float x, float y)
    {
        return DragCallback("dragenter", s, t, x, y);
    }
    bool DragOver(CMUiElement* s, CMUiElement* t, float x, float y)
    {
        // Over is asked on every move; only its answer matters here.
        (void)s, (void)t, (void)x, (void)y;
        return acceptsDrag;
    }
    bool DragLeave(CMUiElement* s, CMUiElement* t, float x, float y)
    {
        return DragCallback("dragleave", s, t, x, y);
    }
    bool Drop(CMUiElement* s, CMUiElement* t, float x, float y) { return DragCallback("drop", s, t, x, y); }
    bool acceptsDrag = false;

    // Sets all six drag callbacks.
    void HandleDrags()
    {
        // The element receives its own callbacks, so a drag line begins with the name of the
        // element whose handler ran.
        SetDragBeginHandler(this, &RecordingElement::DragBegin);
        SetDragEndHandler(this, &RecordingElement::DragEnd);
        SetDragEnterHandler(this, &RecordingElement::DragEnter);
        SetDragOverHandler(this, &RecordingElement::DragOver);
        SetDragLeaveHandler(this, &RecordingElement::DragLeave);
        SetDropHandler(this, &RecordingElement::Drop);
    }

    const std::string& GetName() const { return m_name; }

    void Log(const std::string& text) { m_log->push_back(m_name + " " + text); }

    // std::to_string writes six decimals, which would clutter the expected lines. Trailing zeros
    // go first, then a bare point: 20.5 becomes "20.500000" and then "20.5", while 100 becomes
    // "100." and then "100". The point stops the search, so zeros before it survive.
    static std::string Number(float value)
    {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
        {
            text.pop_back();
        }
        return text;
    }

private:
    static std::string NameOf(CMUiElement* element)
    {
        // A null element and one of another type both fail the cast, so both are logged as "none".
        auto* recording = dynamic_cast<RecordingElement*>(element);
        return recording != nullptr ? recording->m_name : "none";
    }
    bool Mouse(const char* what, float x, float y, uint32_t keyState, uint8_t modifiers)
    {
        Log(std::string(what) + " " + Number(x) + "," + Number(y) + " " + std::to_string(keyState) + " " +
            std::to_string(modifiers));
        return takes;
    }
    bool Key(const char* what, uint32_t key, uint16_t repeat, uint16_t flags, uint8_t modifiers)
    {
        Log(std::string(what) + " " + std::to_string(key) + " " + std::to_string(repeat) + " " +
            std::to_string(flags) + " " + std::to_string(modifiers));
        return takes;
    }

    std::string m_name;
    std::vector<std::string>* m_log;
};

// packed of a mouse record: x in the low word, y in the high word.
constexpr uint32_t MousePosition(uint32_t x, uint32_t y)
{
    // x is not masked, so it must be below 65536 or it would run into y. MousePosition(10, 20) is
    // 20 * 65536 + 10 = 1310730.
    return (y << 16) | x;
}
