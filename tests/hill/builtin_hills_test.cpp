// The built-in hills of the program folder that the build assembles
// (build/game/Data Files/Hills), loaded the way the game loads them: signed
// with the "hills" key of "Data Files\Keys.xml", read by the path text
// CMHill::GetHillFilePath builds, from the program folder as working folder.
// Each hill gives the sizes its inrun and landing hill were designed for.
//
// BuiltinHillAssets checks that the resource archive holds every texture,
// material and model the built-in hills name, through their records and the
// batches of both scene models in summer and winter, and that the scene
// models the jump view places load with what it uses of them
// (`tools/hill-assets` runs it on its own).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/program_keys.h"
#include "core/resource_pack.h"
#include "core/text_conversion.h"
#include "core/xml_element.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "hill/scenery/hill_blend_model.h"
#include "hill/scenery/hill_model.h"
#include "hill/scenery/placement_grid.h"
#include "tests/support/builtin_hills.h"
#include "tests/support/narrow_text.h"

namespace
{

namespace fs = std::filesystem;

// What each hill was designed for (sizes in metres along the landing hill).
struct BuiltinHill
{
    const char16_t* name;
    uint32_t p;
    uint32_t k;
    uint32_t hs;
    // The length to the end of the landing radius, from the independent
    // construction of tools/builtin_hills.py.
    float f;
    float hs95;
    int32_t category;
    float meterValue;
    bool flying;
    uint32_t gates;
    uint32_t defaultGate;
    bool uniformGates;
};

const BuiltinHill kBuiltinHills[] = {
    {u"Lindvika-HS104-NOR", 80, 93, 104, 161.26f, 99.0f, 2, 2.0f, false, 24, 12, true},
    {u"Wolkenried-HS137-AUT", 107, 123, 137, 201.76f, 130.0f, 3, 1.8f, false, 28, 14, true},
    {u"Gorazdna-HS232-SLO", 167, 197, 232, 313.70f, 220.5f, 4, 1.2f, true, 24, 18, false},
};

using hvr4test::GameFolder;
using hvr4test::LoadBuiltinHill;
using hvr4test::ProgramFolder;

CMHill& FullHill(const std::u16string& name)
{
    return hvr4test::SharedBuiltinHill(name);
}

using hvr4test::Narrow;

class BuiltinHills : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(GameFolder() / "Data Files" / "Keys.xml"))
            << "no program folder in " << GameFolder() << " (target hvr4_game_data)";
    }
};

} // namespace

// Every file of the folder is a hill of the table or a hill's CPU jumper
// table, and every hill of the table is there.
TEST_F(BuiltinHills, FolderHoldsTheDesignedHills)
{
    std::set<std::string> hills;
    std::set<std::string> others;
    for (const fs::directory_entry& entry : fs::directory_iterator(GameFolder() / "Data Files" / "Hills"))
    {
        const fs::path name = entry.path().filename();
        (name.extension() == ".hil" ? hills : others).insert(name.string());
    }
    std::set<std::string> designed;
    std::set<std::string> tables;
    for (const BuiltinHill& hill : kBuiltinHills)
    {
        designed.insert(Narrow(hill.name) + ".hil");
        tables.insert(Narrow(hill.name) + ".cpu");
    }
    EXPECT_EQ(hills, designed);
    for (const std::string& other : others)
        EXPECT_EQ(tables.count(other), 1u) << other;
}

TEST_F(BuiltinHills, FullLoadGivesTheDesignedSizes)
{
    for (const BuiltinHill& expected : kBuiltinHills)
    {
        SCOPED_TRACE(Narrow(expected.name));
        CMHill& hill = FullHill(expected.name);
        EXPECT_FALSE(hill.IsCustom());
        EXPECT_EQ(hill.GetId(), expected.name);
        EXPECT_EQ(hill.GetPath(), u"Data Files\\Hills\\" + std::u16string(expected.name) + u".hil");

        EXPECT_EQ(hill.GetP(), expected.p);
        EXPECT_EQ(hill.GetK(), expected.k);
        EXPECT_EQ(hill.GetHs(), expected.hs);
        EXPECT_FLOAT_EQ(hill.GetHs95Distance(), expected.hs95);
        EXPECT_EQ(hill.GetHillCategory(), expected.category);
        EXPECT_FLOAT_EQ(hill.GetMeterValue(), expected.meterValue);
        EXPECT_EQ(hill.IsFlyingHill(), expected.flying);
        // The name shows the size the construction gives.
        const CMHillName name(expected.name, false);
        EXPECT_EQ(name.GetSize(), u"HS" + UnsignedToText(expected.hs));
        EXPECT_EQ(name.IsFlyingHill(), expected.flying);
        // The reference points lie in order down the landing hill, the
        // outrun beyond them.
        EXPECT_LT(hill.GetKPointX(), hill.GetHsPointX());
        EXPECT_LT(hill.GetHsPointX(), hill.GetFPointX());
        EXPECT_NEAR(hill.GetF(), expected.f, 0.05f);
        EXPECT_LT(hill.GetFPointX(), hill.GetOutrunCentreX());

        // Start gates: each one on the inrun, below its flat top.
        const CMHillStartGate& gate = hill.GetStartGate();
        EXPECT_EQ(gate.GetGateCount(), expected.gates);
        EXPECT_EQ(gate.GetMaxGate(), expected.gates);
        EXPECT_EQ(gate.GetDefaultGate(), expected.defaultGate);
        EXPECT_EQ(hill.HasUniformGates(), expected.uniformGates);
        EXPECT_EQ(hill.ComputeStartGate(0.0f), static_cast<int32_t>(expected.defaultGate));
        const float top = hill.GetGatePosition(static_cast<int32_t>(expected.gates)).x;
        const float bottom = hill.GetGatePosition(1).x;
        EXPECT_GT(top, hill.GetInrunTopX());
        EXPECT_LT(top, bottom);
        EXPECT_LT(bottom, hill.GetPointBeforeTakeoffX());

        EXPECT_TRUE(hill.HasHeadWindFactor());
        EXPECT_TRUE(hill.HasTailWindFactor());
        EXPECT_TRUE(hill.HasGateFactor());
        EXPECT_GT(hill.GetTailWindFactor(), hill.GetHeadWindFactor());

        // The scenery the jump view places.
        EXPECT_NE(hill.GetTerrain(), nullptr);
        EXPECT_TRUE(hill.GetJudgeTower().IsDefined());
        for (const char16_t* type : {u"judge", u"audience", u"startgate", u"takeoff"})
            EXPECT_NE(hill.GetCamera(type), nullptr) << Narrow(type);
        EXPECT_GE(hill.GetTreesCount(), 1u);
        EXPECT_GE(hill.GetAudienceCount(), 1u);
        EXPECT_EQ(hill.GetLandingLightsCount(), 2u);
        EXPECT_EQ(hill.GetInrunLightsCount(), 2u);
        EXPECT_EQ(hill.GetDistanceMarkerCount(), 2u);
        EXPECT_EQ(hill.GetGateNumbersCount(), 2u);
        EXPECT_GT(hill.GetFence().GetHeight(), 0.1f);
        EXPECT_EQ(hill.GetMarkingLines().GetSummerMax() % 5, 0);
    }
}

// A partial load, as the hill information screens make it, gives the same
// sizes without terrain or cameras.
TEST_F(BuiltinHills, PartialLoadGivesTheDesignedSizes)
{
    for (const BuiltinHill& expected : kBuiltinHills)
    {
        SCOPED_TRACE(Narrow(expected.name));
        const std::unique_ptr<CMHill> hill = LoadBuiltinHill(expected.name, true);
        EXPECT_EQ(hill->GetId(), expected.name);
        EXPECT_EQ(hill->GetP(), expected.p);
        EXPECT_EQ(hill->GetK(), expected.k);
        EXPECT_EQ(hill->GetHs(), expected.hs);
        EXPECT_NEAR(hill->GetF(), expected.f, 0.05f);
        EXPECT_FLOAT_EQ(hill->GetHs95Distance(), expected.hs95);
        EXPECT_EQ(hill->GetHillCategory(), expected.category);
        EXPECT_FLOAT_EQ(hill->GetMeterValue(), expected.meterValue);
        EXPECT_TRUE(hill->HasWindFactors());
        EXPECT_EQ(hill->GetTerrain(), nullptr);
        EXPECT_EQ(hill->GetCamera(u"judge"), nullptr);
    }
}

// Each hill is built from the ordinary construction values of its class
// (tools/builtin_hills.py): the K point as deep below the table edge as the
// class's h/n says, a table 0.025 K high and the class's take-off angle. A
// landing hill shallower than its class lets jumpers land well short of K at
// the class's in-run speed.
TEST_F(BuiltinHills, EachIsAnOrdinaryHillOfItsClass)
{
    struct HillClass
    {
        const char16_t* name;
        float heightOverDistance; // h/n of the K point
        float takeoffDegrees;
    };
    const HillClass classes[] = {
        {u"Lindvika-HS104-NOR", 0.55f, 10.5f},
        {u"Wolkenried-HS137-AUT", 0.575f, 11.0f},
        {u"Gorazdna-HS232-SLO", 0.60f, 11.0f},
    };
    for (const HillClass& c : classes)
    {
        SCOPED_TRACE(Narrow(c.name));
        const std::unique_ptr<CMHill> hill = LoadBuiltinHill(c.name, true);
        const float x = hill->GetKPointX();
        const float h = hill->GetTableHeight() - hill->GetLandingProfile()->GetExactY(x);
        // The K point of the sizes lies a few decimetres before the design's, on a slightly flatter chord.
        EXPECT_NEAR(h / x, c.heightOverDistance, 0.004f);
        EXPECT_NEAR(hill->GetTableHeight(), 0.025f * static_cast<float>(hill->GetK()), 0.05f);
        EXPECT_NEAR(hill->GetTakeoffAngle(), -c.takeoffDegrees * 3.14159265f / 180.0f, 1e-4f);
    }
}

namespace
{

// Every texture, material and model file the hills name, with the records
// and the hills that name it.
class HillAssetNames
{
public:
    struct Users
    {
        std::set<std::string> records;
        std::set<std::string> hills;
    };

    void SetHill(const std::string& hill) { m_hill = hill; }

    void Add(const std::u16string& name, const std::string& record)
    {
        // "%" names are textures and materials the game makes itself.
        if (name.empty() || name[0] == u'%')
            return;
        Users& users = m_names[name];
        users.records.insert(record);
        users.hills.insert(m_hill);
    }

    void AddMaterial(const CMHillMaterial& material, const std::string& record)
    {
        Add(material.GetTexture(), record);
        Add(material.GetMaterial(), record);
    }

    // The textures and materials of a model's batches.
    void AddModel(const CMModel& model, const std::string& record)
    {
        for (const auto& [name, batch] : model.GetBatches())
        {
            for (const std::u16string* file :
                 {&batch->GetTexture(0), &batch->GetTexture(1), &batch->GetMaterial()})
                Add(*file, record);
        }
    }

    const std::map<std::u16string, Users>& GetNames() const { return m_names; }

private:
    std::string m_hill;
    std::map<std::u16string, Users> m_names;
};

// The hill's records: their materials, the flag, the models of the model
// instances, and the model files the jump view places for the hill's judge
// tower, trees, wind flags and stadium lights.
void CollectHillAssets(const CMHill& hill, HillAssetNames& names)
{
    for (uint32_t i = 0; i < 4; ++i)
        names.AddMaterial(hill.GetFrame().GetMaterial(i), "frame");
    const CMHillStartGate& gate = hill.GetStartGate();
    for (const CMHillMaterial* material :
         {&gate.GetFirstMaterial(), &gate.GetSecondMaterial(), &gate.GetThirdMaterial()})
        names.AddMaterial(*material, "startgate");
    const CMHillFlag& flag = hill.GetFlag();
    for (const std::u16string* name : {&flag.GetTf(), &flag.GetMf(), &flag.GetTp(), &flag.GetMp()})
        names.Add(*name, "flag");

    for (uint32_t i = 0; i < hill.GetLandingLightsCount(); ++i)
        names.AddMaterial(hill.GetLandingLights(i).GetMaterial(), "lights");
    names.AddMaterial(hill.GetFence().GetMaterial(), "fence");
    names.AddMaterial(hill.GetWindFlags().GetMaterial(), "windflags");
    if (hill.GetJudgeTower().IsDefined())
    {
        names.AddMaterial(hill.GetJudgeTower().GetFirstMaterial(), "judgetower");
        names.AddMaterial(hill.GetJudgeTower().GetSecondMaterial(), "judgetower");
    }

    for (uint32_t i = 0; i < hill.GetRailingCount(); ++i)
    {
        for (uint32_t part = 1; part <= 6; ++part)
            names.AddMaterial(hill.GetRailing(i).GetMaterial(part), "railing");
    }
    for (uint32_t i = 0; i < hill.GetStairsCount(); ++i)
    {
        names.AddMaterial(hill.GetStairs(i).GetFirstMaterial(), "stairs");
        names.AddMaterial(hill.GetStairs(i).GetSecondMaterial(), "stairs");
    }
    for (uint32_t i = 0; i < hill.GetPillarCount(); ++i)
        names.AddMaterial(hill.GetPillar(i).GetMaterial(), "pillar");
    for (uint32_t i = 0; i < hill.GetBeamCount(); ++i)
        names.AddMaterial(hill.GetBeam(i).GetMaterial(), "beam");
    for (uint32_t i = 0; i < hill.GetBeamGroupCount(); ++i)
        names.AddMaterial(hill.GetBeamGroup(i).GetMaterial(), "beamgroup");

    for (uint32_t i = 0; i < hill.GetModelInstanceCount(); ++i)
    {
        const std::u16string& id = hill.GetModelInstance(i).GetModelId();
        names.AddModel(*hill.GetModel(id), "3dmodel " + Narrow(id));
    }

    // The models the jump view places for these records.
    if (hill.GetJudgeTower().IsDefined())
    {
        for (const char16_t* model : {u"3DModels\\judgetower-summer.xml", u"3DModels\\judgetower-winter.xml"})
            names.Add(model, "judgetower (scene model)");
    }
    if (hill.GetTreesCount() > 0)
    {
        for (const char16_t* model : {u"3DModels\\tree-summer.xml", u"3DModels\\tree-summer-far.xml",
                                      u"3DModels\\tree-winter.xml", u"3DModels\\tree-winter-far.xml"})
            names.Add(model, "trees (scene model)");
    }
    if (hill.GetWindFlags().GetCount() > 0)
        names.Add(u"3DModels\\windflag.xml", "windflags (scene model)");
    if (hill.GetLandingLightsCount() > 0)
    {
        for (const char16_t* model :
             {u"3DModels\\stadium-light-frame.xml", u"3DModels\\stadium-light-shine.xml"})
            names.Add(model, "lights (scene model)");
    }

    // What the jump view loads on every hill: the jumper's skeleton, skis and
    // shadows, the start banner, the effects' textures and materials, the
    // hill font and the sounds.
    for (const char16_t* name :
         {u"3DModels\\sj-skeleton.xml", u"3DModels\\lski.xml", u"3DModels\\rski.xml",
          u"3DModels\\skijumper-shadow.xml", u"3DModels\\ski-shadow.xml", u"3DModels\\startbanner.xml",
          u"3DModels\\startbanner-light.xml", u"Textures\\shadow.png", u"Textures\\startbanner.png",
          u"Materials\\shadow.xml", u"Materials\\banner.xml", u"Textures\\splash.png",
          u"Materials\\splash-winter.xml", u"Materials\\splash-summer.xml", u"Textures\\precipitation.png",
          u"Textures\\trail.png", u"Textures\\clouds1.png", u"Textures\\clouds2.png", u"Textures\\clouds3.png",
          u"Fonts\\hill.xml", u"Sounds\\light.ogg", u"Sounds\\timeout.ogg", u"Sounds\\start.ogg",
          u"Sounds\\bodyslide.ogg", u"Sounds\\skislide.ogg", u"Sounds\\takeoff.ogg", u"Sounds\\air.ogg",
          u"Sounds\\landing.ogg", u"Sounds\\bodyhit.ogg", u"Sounds\\wind.ogg"})
        names.Add(name, "jump view");
}

} // namespace

// Every texture, material and model the built-in hills use, through their
// records and both scene models in summer and winter, is in the resource
// archive; the test names each one that is not.
TEST(BuiltinHillAssets, ListsMissingArchiveEntries)
{
    ASSERT_TRUE(fs::exists(GameFolder() / "Data Files" / "Keys.xml"))
        << "no program folder in " << GameFolder() << " (target hvr4_game_data)";
    HillAssetNames names;
    for (const BuiltinHill& hill : kBuiltinHills)
    {
        names.SetHill(Narrow(hill.name));
        CMHill& loaded = FullHill(hill.name);
        CollectHillAssets(loaded, names);
        for (const float snowiness : {0.0f, 0.8f})
        {
            CMPlacementGrid grid;
            CMResourceRef<CMHillModel> model(new CMHillModel(loaded, nullptr, grid, snowiness));
            CMResourceRef<CMHillBlendModel> blend(new CMHillBlendModel(loaded, snowiness, true));
            names.AddModel(*model, "hill model");
            names.AddModel(*blend, "blend model");
        }
    }
    ASSERT_FALSE(names.GetNames().empty());

    const ProgramFolder folder;
    const CMRsaPublicKey& key = folder.GetKeys().GetRsaKey(program_key::kArchive);
    CMResourcePack archive(u"Data Files\\Resources\\Resource.000", u"HVR4-1.12.3", key.exponent, key.modulus);

    const auto join = [](const std::set<std::string>& items)
    {
        std::string text;
        for (const std::string& item : items)
            text += (text.empty() ? "" : ", ") + item;
        return text;
    };
    std::vector<std::string> missing;
    for (const auto& [name, users] : names.GetNames())
    {
        if (!archive.Exists(name))
            missing.push_back("  " + Narrow(name) + "\n      " + join(users.records) + " (" +
                              join(users.hills) + ")\n");
    }
    std::printf("Textures, materials and models of the built-in hills: %zu named, %zu missing from the "
                "archive\n",
                names.GetNames().size(), missing.size());
    std::string list;
    for (const std::string& line : missing)
        list += line;
    EXPECT_TRUE(missing.empty()) << "missing from the archive:\n" << list;
}

// The scene models the jump view places load from the archive, their own
// textures and materials are there (besides the "%" names the view makes),
// and they hold the batches, vertices and joints the view uses.
TEST(BuiltinHillAssets, SceneModelsHoldWhatTheViewUses)
{
    const ProgramFolder folder;
    hvr4test::ProgramArchive archive(folder);
    const struct
    {
        const char16_t* file;
        std::vector<std::u16string> batches;
        std::set<std::u16string> bones;
    } models[] = {
        {u"3DModels\\judgetower-summer.xml", {u"walls", u"glass"}, {}},
        {u"3DModels\\judgetower-winter.xml", {u"walls", u"glass", u"snow"}, {}},
        {u"3DModels\\tree-summer.xml", {u"trunk", u"crown"}, {u"bottom", u"top"}},
        {u"3DModels\\tree-winter.xml", {u"trunk", u"crown"}, {u"bottom", u"top"}},
        {u"3DModels\\tree-summer-far.xml", {u"tree"}, {}},
        {u"3DModels\\tree-winter-far.xml", {u"tree"}, {}},
        {u"3DModels\\stadium-light-frame.xml", {u"frame", u"lamps"}, {}},
        {u"3DModels\\stadium-light-shine.xml", {u"shine"}, {}},
        {u"3DModels\\windflag.xml", {u"pole", u"ribbon"}, {}},
    };
    for (const auto& m : models)
    {
        SCOPED_TRACE(Narrow(m.file));
        CMResourceRef<CMModel> model(new CMModel(m.file));
        ASSERT_NO_THROW(model->LoadFile(m.file));
        std::set<std::u16string> bones;
        for (const std::u16string& name : m.batches)
        {
            const CMModelBatch* batch = model->FindBatch(name);
            ASSERT_NE(batch, nullptr) << Narrow(name);
            EXPECT_GT(batch->GetFaceCount(), 0u) << Narrow(name);
            for (const std::u16string* file :
                 {&batch->GetTexture(0), &batch->GetTexture(1), &batch->GetMaterial()})
            {
                if (!file->empty() && (*file)[0] != u'%')
                    EXPECT_TRUE(archive.Get().Exists(*file)) << Narrow(*file);
            }
            for (uint32_t i = 1; i <= 4; ++i)
            {
                if (!batch->GetBoneName(i).empty())
                    bones.insert(batch->GetBoneName(i));
            }
        }
        for (const std::u16string& bone : m.bones)
            EXPECT_EQ(bones.count(bone), 1u) << Narrow(bone);
        // Far trees and booths hang on no joint.
        if (m.bones.empty() && std::u16string(m.file) != u"3DModels\\windflag.xml")
            EXPECT_TRUE(bones.empty());
    }
    // The judges' booth is 1.5 m long and wears "%judgetower1" and "%judgetower2".
    CMResourceRef<CMModel> tower(new CMModel(u"tower"));
    tower->LoadFile(u"3DModels\\judgetower-summer.xml");
    EXPECT_EQ(tower->FindBatch(u"walls")->GetTexture(0), u"%judgetower1");
    EXPECT_EQ(tower->FindBatch(u"glass")->GetTexture(0), u"%judgetower2");
    float lowX = 1e9f;
    float highX = -1e9f;
    for (const auto& [id, vertex] : tower->FindBatch(u"walls")->GetVertices())
    {
        if (vertex.GetY() >= 0.0f && vertex.GetY() < 1.99f)
        {
            lowX = std::min(lowX, vertex.GetX());
            highX = std::max(highX, vertex.GetX());
        }
    }
    EXPECT_FLOAT_EQ(highX - lowX, 1.5f);
    // The stadium light: "%stadiumlight" frame and "%light" lamps.
    CMResourceRef<CMModel> frame(new CMModel(u"frame"));
    frame->LoadFile(u"3DModels\\stadium-light-frame.xml");
    EXPECT_EQ(frame->FindBatch(u"frame")->GetTexture(0), u"%stadiumlight");
    EXPECT_EQ(frame->FindBatch(u"frame")->GetMaterial(), u"%stadiumlight");
    EXPECT_EQ(frame->FindBatch(u"lamps")->GetMaterial(), u"%light");
    // The wind flag: the pole's foot vertices that the view lengthens, and a
    // ribbon of 15 vertices on the joints "0" .. "14".
    CMResourceRef<CMModel> flag(new CMModel(u"flag"));
    flag->LoadFile(u"3DModels\\windflag.xml");
    const CMModelBatch* pole = flag->FindBatch(u"pole");
    float lowest = 1e9f;
    for (const auto& [id, vertex] : pole->GetVertices())
        lowest = std::min(lowest, vertex.GetY());
    for (uint32_t id : {1u, 4u, 7u, 10u, 13u, 16u, 29u, 32u})
    {
        ASSERT_NE(pole->FindVertex(id), nullptr) << id;
        EXPECT_EQ(pole->FindVertex(id)->GetY(), lowest) << id;
    }
    const CMModelBatch* ribbon = flag->FindBatch(u"ribbon");
    EXPECT_EQ(ribbon->GetVertexCount(), 15u);
    std::set<std::u16string> joints;
    for (const auto& [id, vertex] : ribbon->GetVertices())
        joints.insert(vertex.GetBone(1));
    EXPECT_EQ(joints.size(), 15u);
    for (uint32_t j = 0; j < 15; ++j)
        EXPECT_EQ(joints.count(UnsignedToText(j)), 1u) << j;
}
