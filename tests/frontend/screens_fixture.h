#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_list.h"
#include "core/user_file_codec.h"
#include "core/xml_file.h"
#include "frontend/front_end.h"
#include "gui/label.h"
#include "gui/modal_box.h"
#include "tests/frontend/front_end_fixture.h"

namespace fetest
{

// A plain writer that refuses every file, standing for a full or broken disk.
class FailingPlainWriter : public CMPlainFileWriter
{
public:
    uint32_t Write(const std::u16string& path, const uint8_t*, uint32_t, CMByteBuffer*) override
    {
        throw CMExceptionFile(u"Could not write the file:\n" + path);
    }
};

// A plain writer that refuses the files of one name and passes every other
// to the writer it was made over: one file that cannot be written while the
// rest can.
class RefusingPlainWriter : public CMPlainFileWriter
{
public:
    explicit RefusingPlainWriter(std::u16string fileName)
        : m_fileName(u"\\" + std::move(fileName)), m_other(gPlainFileWriter)
    {
    }
    uint32_t Write(const std::u16string& path, const uint8_t* bytes, uint32_t size,
                   CMByteBuffer* copy) override
    {
        if (path.size() >= m_fileName.size() &&
            path.compare(path.size() - m_fileName.size(), m_fileName.size(), m_fileName) == 0)
            throw CMExceptionFile(u"Could not write the file:\n" + path);
        return m_other->Write(path, bytes, size, copy);
    }

private:
    std::u16string m_fileName;
    CMPlainFileWriter* m_other;
};

// Puts a writer in place of the plain file writer while it lives.
class PlainWriterSwap
{
public:
    explicit PlainWriterSwap(CMPlainFileWriter* writer) : m_old(gPlainFileWriter) { gPlainFileWriter = writer; }
    ~PlainWriterSwap() { gPlainFileWriter = m_old; }

private:
    CMPlainFileWriter* m_old;
};

// Puts a writer in place of the protected-file writer while it lives.
class UserWriterSwap
{
public:
    explicit UserWriterSwap(CMUserFileWriter* writer) : m_old(gUserFileWriter) { gUserFileWriter = writer; }
    ~UserWriterSwap() { gUserFileWriter = m_old; }

private:
    CMUserFileWriter* m_old;
};

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// XML text stored as a protected user file.
inline void WriteUserXml(const std::u16string& path, const std::string& text)
{
    std::string bytes = text;
    bytes.push_back('\0');
    gUserFileWriter->Write(path, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                           nullptr);
}

// XML text stored as a plain file.
inline void WritePlainXml(const std::u16string& path, const std::string& text)
{
    std::string bytes = text;
    bytes.push_back('\0');
    gPlainFileWriter->Write(path, reinterpret_cast<const uint8_t*>(bytes.data()),
                            static_cast<uint32_t>(bytes.size()), nullptr);
}

// The names of the files of a user folder, sorted.
inline std::vector<std::string> FilesIn(const std::u16string& relativeFolder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(UserData::Native(relativeFolder)))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The user-data path of a player's file by its key.
inline std::u16string PlayerPath(const std::u16string& key)
{
    return UserData::User(u"Hovarin\\Players\\") + key + u".plr";
}

// The user-data path of the offline game's player map.
inline std::u16string MapPath()
{
    return UserData::User(u"Hovarin\\Offline Game\\Player Map.xml");
}

// The ski jumper editor, whose 3-D figure (models, outfit textures, bib) is
// the dearest screen to make, is the one the tests of other screens leave out.

// Leaves out every screen but the kept ones (the front end always makes the
// main menu and the settings screen): a test of one screen need not build
// all the others.
inline void KeepOnlyScreens(CMFrontEndParts& parts, std::initializer_list<ScreenId> kept)
{
    for (uint32_t index = 0; index < CMFrontEnd::kScreenCount; ++index)
    {
        const auto id = static_cast<ScreenId>(index);
        if (std::find(kept.begin(), kept.end(), id) == kept.end())
            parts.leftOut.insert(id);
    }
}

// A front end of the game's own screens on the screen fixture's root; a
// fixture of one screen's tests keeps only that one in m_parts.
class FrontEndScreens : public ScreenFixture
{
protected:
    explicit FrontEndScreens(uint32_t width = 1280, uint32_t height = 960) : ScreenFixture(width, height) {}

    CMFrontEnd& MakeFrontEnd()
    {
        try
        {
            m_frontEnd.Reset(new CMFrontEnd(WindowManager(), m_parts));
        }
        catch (const CMException& error)
        {
            // gtest would only say "unknown exception".
            ADD_FAILURE() << std::string(error.GetMessage().begin(), error.GetMessage().end());
            throw;
        }
        m_screen->root->AddChild(m_frontEnd.Get());
        m_frontEnd->Restart();
        Pump();
        return *m_frontEnd;
    }

    void TearDown() override
    {
        if (m_frontEnd.Get() != nullptr)
            m_frontEnd->RemoveFromParent();
        m_frontEnd.Reset();
        ScreenFixture::TearDown();
    }

    // A few frames, so that handlers queued by handlers have run too.
    void Pump(int frames = 3)
    {
        for (int i = 0; i < frames; ++i)
            Frame();
    }

    // Leaves the current screen as BACK does while every file write fails,
    // as a screen that writes when it is left meets a write that fails.
    void PopWhileWritesFail()
    {
        FailingPlainWriter failing;
        PlainWriterSwap swap(&failing);
        m_frontEnd->PopScreen(kPopDone);
        Pump();
    }

    // The text of the front end's open message box, or empty.
    std::u16string MessageText()
    {
        CMInfoBox* box = m_frontEnd->GetMessageBox();
        return box != nullptr && box->GetParent() != nullptr ? box->GetMessage()->GetText() : std::u16string();
    }

    CMCountedPtr<CMFrontEnd> m_frontEnd;
    CMFrontEndParts m_parts;
};

// The same with the front end made before each test.
class MadeFrontEnd : public FrontEndScreens
{
protected:
    void SetUp() override
    {
        FrontEndScreens::SetUp();
        if (!IsSkipped())
            MakeFrontEnd();
    }
};

} // namespace fetest
