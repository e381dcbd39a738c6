#pragma once

#include <memory>

#include "core/case_table.h"
#include "core/file_globals.h"
#include "core/language_table.h"
#include "core/program_keys.h"
#include "core/resource_pack.h"
#include "core/signed_file_reader.h"
#include "tools/user_file_codecs.h"

namespace toolsupport
{

// The program folder's English texts, read through its data key as the
// game reads its language file.
inline void LoadEnglishTexts(const CMProgramKeys& keys, CMLanguageTable& table)
{
    const CMRsaPublicKey& dataKey = keys.GetRsaKey(program_key::kData);
    CMSignedFileReader dataReader(dataKey.exponent, dataKey.modulus);
    table.Load(dataReader, u"Data Files\\Languages\\English.lan", u"HVR4-1.13.0");
}

// The built program folder's keys and resource archive in the game's globals
// while it lives, for the tools and benchmarks that run in that folder (the
// working folder). For seasons also the protected-file reader and writer and
// the upper-case table, as the game's start-up sets them.
class ProgramGlobals
{
public:
    explicit ProgramGlobals(bool seasons = false)
    {
        m_keys.Load(*gPlainFileReader, CMProgramKeys::kPath);
        gProgramKeys = &m_keys;
        const CMRsaPublicKey& archiveKey = m_keys.GetRsaKey(program_key::kArchive);
        m_archive = std::make_unique<CMResourcePack>(u"Data Files\\Resources\\Resource.000", u"HVR4-1.12.3",
                                                     archiveKey.exponent, archiveKey.modulus);
        gResourcePack = m_archive.get();
        if (!seasons)
            return;
        m_userFiles = std::make_unique<UserFileCodecs>(m_keys);
        m_upper = std::make_unique<CMCaseTable>();
        m_upper->Load(u"Case\\uppercase.xml");
        gUpperCaseTable = m_upper.get();
    }

    ~ProgramGlobals()
    {
        if (m_upper != nullptr)
            gUpperCaseTable = nullptr;
        gResourcePack = nullptr;
        gProgramKeys = nullptr;
    }

    const CMProgramKeys& GetKeys() const { return m_keys; }

    ProgramGlobals(const ProgramGlobals&) = delete;
    ProgramGlobals& operator=(const ProgramGlobals&) = delete;

private:
    CMProgramKeys m_keys;
    std::unique_ptr<CMResourcePack> m_archive;
    std::unique_ptr<UserFileCodecs> m_userFiles;
    std::unique_ptr<CMCaseTable> m_upper;
};

} // namespace toolsupport
