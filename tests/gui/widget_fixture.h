#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/case_table.h"
#include "core/language_table.h"
#include "engine/app/clock.h"
#include "engine/app/ui_element.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sound/sound_device.h"
#include "engine/sprites/cursor.h"
#include "platform/input_messages.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/engine/ui_test_support.h"
#include "tests/support/memory_reader.h"

namespace guitest
{

// The archive entries the widgets load: the build's generated sprites,
// fonts, sounds, pictures and models, and the hand-written materials.
inline std::map<std::u16string, CMByteBuffer> WidgetEntries()
{
    std::map<std::u16string, CMByteBuffer> entries = gfxtest::GeneratedEntries(
        {u"Sprites\\common-v2.png", u"Sprites\\cursor.png", u"Fonts\\default.xml", u"Fonts\\default-0.png",
         u"Fonts\\hill.xml", u"Fonts\\hill-0.png", u"Sprites\\hvr-logo.png", u"Sprites\\statsbg.jpg",
         u"3DModels\\windmeter.xml", u"Sounds\\highlight.ogg", u"Sounds\\down.ogg", u"Sprites\\palette.png",
         u"Sprites\\palette2.png"});
    // Hand-written entries of the source tree.
    const char* source = std::getenv("HVR4_SOURCE_DIR");
    const std::string archive = std::string(source != nullptr ? source : ".") + "/data/archive/";
    for (const char* name : {"Materials/plastic.xml", "Case/lowercase.xml", "Case/uppercase.xml"})
    {
        std::ifstream in(archive + name, std::ios::binary);
        std::u16string entry;
        for (const char* c = name; *c != 0; ++c)
            entry.push_back(*c == '/' ? u'\\' : static_cast<char16_t>(*c));
        entries[entry] = CMByteBuffer((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return entries;
}

// Loads the English texts of data/languages/English.txt into a language
// table, as the game's language file holds them.
inline void LoadEnglishTexts(CMLanguageTable& table)
{
    // Read once for the process: a load replaces the whole table, and so
    // does a copy of it.
    static const CMLanguageTable s_english = []
    {
        CMLanguageTable english;
        const char* source = std::getenv("HVR4_SOURCE_DIR");
        std::ifstream in(std::string(source != nullptr ? source : ".") + "/data/languages/English.txt");
        std::string document = "<language version=\"HVR4-1.13.0\" name=\"English\">\n";
        std::string line;
        while (std::getline(in, line))
        {
            const size_t tab = line.find('\t');
            if (line.empty() || line[0] == '#' || line[0] == '@' || tab == std::string::npos)
                continue;
            std::string text;
            for (char c : line.substr(tab + 1))
                text += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '"' ? "&quot;" : std::string(1, c);
            document += "<string id=\"" + line.substr(0, tab) + "\" content=\"" + text + "\"/>\n";
        }
        document += "</language>\n";
        hvr4test::MemoryReader reader;
        reader.files[u"English.lan"] = CMByteBuffer(document.begin(), document.end());
        english.Load(reader, u"English.lan", u"HVR4-1.13.0");
        return english;
    }();
    table = s_english;
}

// Records the events an element fires, as their ids in the order their
// handlers ran.
class EventLog
{
public:
    void Watch(CMUiElement* element, std::initializer_list<uint32_t> ids)
    {
        for (uint32_t id : ids)
            element->Connect(id, this, &EventLog::On, static_cast<int32_t>(id));
    }
    void On(int32_t id) { ids.push_back(id); }
    std::vector<int32_t> Take()
    {
        std::vector<int32_t> taken;
        taken.swap(ids);
        return taken;
    }
    std::vector<int32_t> ids;
};

// A window manager on a recording device of the given back-buffer size with
// the widgets' archive, a shown 1280 x 960 root and a clock the test drives.
// Input goes through the window manager's queue, as the main thread sends
// it.
class WidgetFixture
{
public:
    explicit WidgetFixture(uint32_t width = 1280, uint32_t height = 960)
        : m_archive(WidgetEntries()), m_windowManager(&m_link)
    {
        m_windowManager.GetClock()->SetTimeSource([this] { return m_now; });
        m_windowManager.GetSoundDevice()->Init(CMSoundDevice::GetNoSoundDriver(), "", 2, 44100, 16);
        LoadEnglishTexts(*m_windowManager.GetLanguageTable());
        m_windowManager.GetRenderDevice()->InitWithDevice(
            std::make_unique<gfxtest::RecordingDevice>(width, height), 22, false, 1280, 960);
        m_root = std::make_unique<CMUiElement>(&m_windowManager, 0.0f, 0.0f, 1280.0f, 960.0f);
        m_windowManager.SetRoot(m_root.get());
        m_windowManager.GetClock()->Tick();
        // The program's case tables, as the start-up loads them.
        if (gLowerCaseTable == nullptr)
        {
            m_lowerCase.Load(u"Case\\lowercase.xml");
            m_upperCase.Load(u"Case\\uppercase.xml");
            gLowerCaseTable = &m_lowerCase;
            gUpperCaseTable = &m_upperCase;
            m_ownsCaseTables = true;
        }
        // Menus show the cursor; while it is hidden no mouse move is
        // delivered.
        CMCursor* cursor = m_windowManager.GetRenderDevice()->GetCursor();
        cursor->Load(u"Sprites\\cursor.png", 0.0f, 0.0f, 63.0f, 63.0f, 32.0f, 32.0f);
        cursor->SetVisible(true);
    }
    ~WidgetFixture()
    {
        m_windowManager.SetRoot(nullptr);
        m_root.reset();
        // Only our own tables are taken back: a scope that replaced them
        // after us restores its own predecessor.
        if (m_ownsCaseTables && gLowerCaseTable == &m_lowerCase)
            gLowerCaseTable = nullptr;
        if (m_ownsCaseTables && gUpperCaseTable == &m_upperCase)
            gUpperCaseTable = nullptr;
    }
    WidgetFixture(const WidgetFixture&) = delete;
    WidgetFixture& operator=(const WidgetFixture&) = delete;

    CMWindowManager* GetWindowManager() { return &m_windowManager; }
    CMRenderDevice* GetDevice() { return m_windowManager.GetRenderDevice(); }
    CMUiElement* GetRoot() { return m_root.get(); }
    FakeMainWindowLink& GetLink() { return m_link; }

    // Input records, delivered at once with their deferred calls, to the
    // tree as the last frame numbered it.
    void Send(uint32_t message, uint32_t param, uint32_t packed, uint8_t modifiers = 0)
    {
        m_root->AssignLayers(0xFFFFFFFFu);
        m_windowManager.QueueMessage(CMInputRecord{message, param, packed, modifiers});
        m_windowManager.DispatchQueuedMessages();
    }
    void Move(float x, float y) { Send(kInputMouseMove, 0, Pixel(x, y)); }
    void Press(float x, float y) { Send(kInputLeftButtonDown, kMouseStateLeft, Pixel(x, y)); }
    void Release(float x, float y) { Send(kInputLeftButtonUp, 0, Pixel(x, y)); }
    void Click(float x, float y)
    {
        Move(x, y);
        Press(x, y);
        Release(x, y);
    }
    void RightPress(float x, float y) { Send(kInputRightButtonDown, kMouseStateRight, Pixel(x, y)); }
    void RightRelease(float x, float y) { Send(kInputRightButtonUp, 0, Pixel(x, y)); }
    void Key(uint32_t key, uint16_t repeat = 1, uint8_t modifiers = 0)
    {
        Send(kInputKeyDown, key, repeat, modifiers);
    }
    void Char(char16_t character, uint16_t repeat = 1) { Send(kInputChar, character, repeat); }
    void Type(const std::u16string& text)
    {
        for (char16_t c : text)
            Char(c);
    }
    // One frame of `milliseconds`: the clock ticks, the tree updates, the
    // calls it posted run.
    void Frame(uint32_t milliseconds = 20)
    {
        m_now += milliseconds;
        m_windowManager.GetClock()->Tick();
        m_root->UpdateTree();
        m_windowManager.RunDeferredCalls();
    }
    void SetTime(uint32_t now) { m_now = now; }

    // Takes the element over; it leaves the tree before the fixture ends.
    template <typename Element> Element* Add(std::unique_ptr<Element> element, CMUiElement* parent = nullptr)
    {
        Element* raw = element.get();
        (parent != nullptr ? parent : m_root.get())->AddChild(raw);
        m_elements.push_back(std::unique_ptr<CMUiElement>(element.release()));
        return raw;
    }

    // Virtual units to back-buffer pixels, as packed carries them.
    uint32_t Pixel(float x, float y)
    {
        const CMRenderDevice* device = m_windowManager.GetRenderDevice();
        const auto px = static_cast<uint32_t>(x * static_cast<float>(device->GetBackBufferWidth()) / 1280.0f);
        const auto py = static_cast<uint32_t>(y * static_cast<float>(device->GetBackBufferHeight()) / 960.0f);
        return (py << 16) | px;
    }

private:

    gfxtest::ArchiveScope m_archive;
    CMCaseTable m_lowerCase;
    CMCaseTable m_upperCase;
    bool m_ownsCaseTables = false;
    FakeMainWindowLink m_link;
    CMWindowManager m_windowManager;
    std::unique_ptr<CMUiElement> m_root;
    std::vector<std::unique_ptr<CMUiElement>> m_elements;
    uint32_t m_now = 1000;
};

} // namespace guitest
