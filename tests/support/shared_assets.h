#pragma once

// Read-only assets that the screen tests of one process share instead of
// reading them again for every test: the program folder's archive, its case
// tables and the jumper figures' models. Reading, checking and parsing them
// took about half of a typical screen test under the sanitizers. Nothing here is written
// after it is made, so no test sees what another did; the user folders, the
// devices and everything a test changes stay the test's own.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/case_table.h"
#include "core/file_globals.h"
#include "core/program_keys.h"
#include "core/resource_pack.h"
#include "engine/graphics/resource.h"
#include "engine/scene/model.h"
#include "engine/scene/model_cache.h"
#include "jumpers/jumper_models.h"

namespace hvr4test
{

// The archive of the program folder that is the working folder, opened once
// for the process per folder and state of its files (a test that changes
// them gets an archive of its own).
inline CMResourcePack& SharedProgramArchive(const CMProgramKeys& keys)
{
    static std::map<std::string, std::unique_ptr<CMResourcePack>> s_archives;
    namespace fs = std::filesystem;
    const fs::path folder = fs::absolute("Data Files/Resources");
    std::string key = folder.string();
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    {
        key += "|" + entry.path().filename().string() + ":" +
               std::to_string(entry.is_regular_file() ? entry.file_size() : 0) + ":" +
               std::to_string(entry.last_write_time().time_since_epoch().count());
    }
    std::unique_ptr<CMResourcePack>& archive = s_archives[key];
    if (!archive)
    {
        const CMRsaPublicKey& rsa = keys.GetRsaKey(program_key::kArchive);
        archive = std::make_unique<CMResourcePack>(u"Data Files\\Resources\\Resource.000", u"HVR4-1.12.3",
                                                   rsa.exponent, rsa.modulus);
    }
    return *archive;
}

// The upper-case and lower-case tables of an archive, read once for the
// process.
struct SharedCaseTables
{
    CMCaseTable upper;
    CMCaseTable lower;
};

inline SharedCaseTables& CaseTablesOf(CMResourcePack& archive)
{
    static std::map<const CMResourcePack*, std::unique_ptr<SharedCaseTables>> s_tables;
    std::unique_ptr<SharedCaseTables>& tables = s_tables[&archive];
    if (!tables)
    {
        auto loaded = std::make_unique<SharedCaseTables>();
        loaded->upper.Load(archive, u"Case\\uppercase.xml");
        loaded->lower.Load(archive, u"Case\\lowercase.xml");
        tables = std::move(loaded);
    }
    return *tables;
}

// The models of a dressed figure: the jumper models (RegisterJumperModels
// finds them finished) and the skis, read once for the process from an
// archive and put into a device's model cache, whose models share their
// batches with the process's copy. Nothing in the game changes these models
// after they are finished. The returned holders keep them in the cache; let
// go of them before the device.
inline std::vector<CMResourceRef<CMModel>> ShareFigureModels(CMModelCache& cache, CMResourcePack& archive)
{
    static const char16_t* const kFiles[] = {u"3DModels\\lski.xml", u"3DModels\\rski.xml"};
    struct Finished
    {
        std::unique_ptr<CMModelCache> cache;
        CMJumperModels jumper;
        std::vector<CMResourceRef<CMModel>> files;
    };
    static std::map<const CMResourcePack*, Finished> s_finished;
    Finished& finished = s_finished[&archive];
    if (!finished.cache)
    {
        CMResourcePack* previous = gResourcePack;
        gResourcePack = &archive;
        try
        {
            finished.cache = std::make_unique<CMModelCache>(nullptr);
            finished.jumper = RegisterJumperModels(*finished.cache);
            for (const char16_t* file : kFiles)
                finished.files.emplace_back(finished.cache->GetModel(file));
        }
        catch (...)
        {
            gResourcePack = previous;
            s_finished.erase(&archive);
            throw;
        }
        gResourcePack = previous;
    }
    std::vector<CMResourceRef<CMModel>> held;
    auto share = [&](const CMResourceRef<CMModel>& model)
    {
        CMResourceRef<CMModel> copy(cache.CreateModel(model->GetNameText()));
        if (!copy->IsFinished())
            copy->ShareFinished(*model);
        held.push_back(copy);
    };
    for (const CMResourceRef<CMModel>* model :
         {&finished.jumper.classic, &finished.jumper.modern, &finished.jumper.head})
        share(*model);
    for (const CMResourceRef<CMModel>& model : finished.files)
        share(model);
    return held;
}

} // namespace hvr4test
