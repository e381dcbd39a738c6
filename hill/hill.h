#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_reader.h"
#include "core/matrix.h"
#include "core/vector.h"
#include "core/xml_element.h"
#include "engine/scene/model.h"
#include "hill/hill_area_records.h"
#include "hill/hill_camera.h"
#include "hill/hill_geometry.h"
#include "hill/hill_inrun_records.h"
#include "hill/hill_landing_records.h"
#include "hill/hill_marking_records.h"
#include "hill/hill_model_instance.h"
#include "hill/hill_profile.h"
#include "hill/hill_start_gate.h"
#include "hill/hill_structure_records.h"
#include "hill/hill_terrain.h"

// One loaded hill: its profiles and named references, the inrun and landing
// hill built from their design parameters with the sizes derived from them,
// the start gates, and the questions the game asks of a hill.
//
// Units: metres, x along the hill axis growing downhill with the take-off edge
// at x = 0, y up, z lateral with positive z on the left; radians.
//
// A hill is created empty, filled once by the loader and then only read,
// apart from the three factor setters. It owns everything it holds; the
// pointers its lookups return are borrowed and live as long as the hill. It
// belongs to one thread and has no locks.
//
// Bound: the profiles of a hill hold at most kMaxHillPointCount sample points
// together (each at most CMHillProfile::kMaxPointCount): a profile added when
// the others already hold that many fails at its first point with "Too many
// points in profile "<id>".".
class CMHill
{
public:
    static constexpr uint32_t kMaxHillPointCount = 4000000;

    CMHill();
    virtual ~CMHill();

    CMHill(const CMHill&) = delete;
    CMHill& operator=(const CMHill&) = delete;

    // Loading (hill_loader.cpp). Called once, on an empty hill; a hill whose
    // load failed is partly filled and must be dropped.

    // Fills the hill from a hill file: a built-in hill (path from
    // GetHillFilePath (name, false)) through the signed data-file reader with
    // the program's "hills" key, a custom hill through the plain reader, its
    // identity computed from the file. terrainParameter is the visibility
    // setting (GetVisibilitySetting) that the terrain is built with. A
    // partial load reads only location, time, factors and the inrun and
    // landing-hill profiles (with the sizes derived from them) and makes none
    // of the final checks, guard profiles, cameras or terrain. Every failure
    // throws: the readers' file errors, CMExceptionInvalidFile "Invalid file:
    // " + path + "\n" + the parser's message for a syntax error, and the
    // file's own errors, most of them ending " at line " + n + ".".
    void Load(const std::u16string& path, bool custom, float terrainParameter, bool partial);
    // The same on the file's bytes as the reader returned them (tests, fuzz
    // targets); the bytes are changed by the identity computation.
    void LoadFromMemory(const std::u16string& path, bool custom, float terrainParameter, bool partial,
                        CMByteBuffer bytes);
    // Returns for a comment ("!") or a word of text (the empty name); any
    // other element throws CMExceptionXMLSyntaxError "Unknown element <" +
    // name + "> at line " + line + ".".
    static void CheckUnknownElement(const CMXmlElement& element);

    // Identity and text (hill.cpp). Unset texts read as empty.

    // The path given to the loader.
    const std::u16string& GetPath() const { return m_path; }
    bool IsCustom() const { return m_custom; }
    // The file-name part of the path, without folder and extension.
    const std::u16string& GetFileName() const { return m_fileName; }
    const std::u16string& GetAuthor() const { return m_author; }
    // The hill key of records, lists and online messages: the file name of a
    // built-in hill, the identity text + "*" of a custom hill.
    const std::u16string& GetId() const { return m_id; }
    // The identity text of a custom hill (empty for a built-in hill) and the
    // version that came with it.
    const std::u16string& GetIdentity() const { return m_identity; }
    const std::u16string& GetHash() const { return m_identity; }
    uint32_t GetIdentityVersion() const { return m_identityVersion; }
    // <documents>\Hovarin\Hill Records\<file name>.rec, or for a custom hill
    // <documents>\Hovarin\Hill Records\Custom\<identity>.rec. Creates nothing.
    std::u16string GetRecordFilePath() const;
    // The hill's display name, for a custom hill " [" + the first four
    // characters of the identity + "]", then " - " + suffix.
    std::u16string FormatTitle(const std::u16string& suffix) const;
    // "Data Files\Hills\<name>.hil", or for a custom hill
    // <documents>\Hovarin\Custom Hills\<name>.xml. A name with "..", "\",
    // "/" or a control character (IsSafeHillName) throws
    // CMExceptionInvalidFile "Invalid file: " + name.
    static std::u16string GetHillFilePath(const std::u16string& name, bool custom);

    // Landing-hill sizes and the rules derived from them (hill.cpp).

    uint32_t GetP() const { return m_p; }
    uint32_t GetK() const { return m_k; }
    uint32_t GetHs() const { return m_hs; }
    float GetF() const { return m_f; }
    int32_t GetHillSize() const { return static_cast<int32_t>(m_hs); }
    // 0 for "", K for "k", HS for "hs", P for "p", F for "f"; any other id
    // throws CMExceptionInvalidData "Invalid reference distance id: " + id.
    float GetReferenceDistance(const std::u16string& id) const;
    // Points per metre by K.
    float GetMeterValue() const;
    // 0 to 5, by K when HS equals K, else by HS; 4 is the ski-flying class and
    // 5 the class below it.
    int32_t GetHillCategory() const;
    // HS >= 200, or HS equal to K and K >= 180.
    bool IsFlyingHill() const;
    // 0.95 HS to the nearest half metre, exact ties going down:
    // floor(HS x 1.9f + 0.5) x 0.5 in extended precision.
    float GetHs95Distance() const;

    // Wind and gate factors: points per m/s of wind, points per metre of
    // inrun between two gates.

    float GetHeadWindFactor() const { return m_headWindFactor; }
    float GetTailWindFactor() const { return m_tailWindFactor; }
    float GetGateFactor() const { return m_gateFactor; }
    bool HasHeadWindFactor() const { return m_hasHeadWindFactor; }
    bool HasTailWindFactor() const { return m_hasTailWindFactor; }
    bool HasGateFactor() const { return m_hasGateFactor; }
    bool HasWindFactors() const { return m_hasHeadWindFactor && m_hasTailWindFactor; }
    void SetHeadWindFactor(float value);
    void SetTailWindFactor(float value);
    void SetGateFactor(float value);

    // Site, time and weather.

    float GetLatitude() const { return m_latitude; }
    float GetLongitude() const { return m_longitude; }
    float GetOrientation() const { return m_orientation; }
    float GetTimezone() const { return m_timezone; }
    float GetAltitude() const { return m_altitude; }
    float GetMinHour() const { return m_minHour; }
    float GetMaxHour() const { return m_maxHour; }
    int32_t GetFirstSnowDay() const { return m_firstSnowDay; }
    int32_t GetLastSnowDay() const { return m_lastSnowDay; }
    float GetMaxSnow() const { return m_maxSnow; }
    float GetPollution() const { return m_pollution; }
    float GetPrecipitationProbability() const { return m_precipitationProbability; }
    float GetFogProbability() const { return m_fogProbability; }
    uint32_t GetPlasticColour() const { return m_plasticColour; }

    // Profiles and x references (hill.cpp).

    // A new empty profile entered under id; an existing profile of that id is
    // replaced. The ids "inrun-left" and "inrun-right" become the inrun's
    // side profiles.
    CMHillProfile* AddProfile(const std::u16string& id, float maxstep, float maxturn, float side);
    // Null for a missing id when mustExist is false, and always for "" and
    // "terrain"; otherwise a missing id throws CMExceptionInvalidData
    // "Referencing undefined profile: "<id>".".
    CMHillProfile* GetProfile(const std::u16string& id, bool mustExist) const;
    void DefineRefX(const std::u16string& id, float x);
    // Throws CMExceptionInvalidData "Referencing undefined refx: "<id>"." for
    // an undefined id.
    float GetRefX(const std::u16string& id) const;

    // The principal profiles, null until built or loaded: "inrun-top",
    // "inrun-left", "inrun-right", "dhill-top", "dhill-left", "dhill-right".
    CMHillProfile* GetInrunProfile() const { return m_inrunProfile.Get(); }
    CMHillProfile* GetInrunLeftProfile() const { return m_inrunLeftProfile.Get(); }
    CMHillProfile* GetInrunRightProfile() const { return m_inrunRightProfile.Get(); }
    CMHillProfile* GetLandingProfile() const { return m_landingProfile.Get(); }
    CMHillProfile* GetLandingLeftProfile() const { return m_landingLeftProfile.Get(); }
    CMHillProfile* GetLandingRightProfile() const { return m_landingRightProfile.Get(); }

    // Records.

    CMHillStartGate& GetStartGate() { return m_startGate; }
    const CMHillStartGate& GetStartGate() const { return m_startGate; }
    void SetSummerMarkings(bool on) { m_summerMarkings = on; }
    void SetWinterMarkings(bool on) { m_winterMarkings = on; }
    bool HasSummerMarkings() const { return m_summerMarkings; }
    bool HasWinterMarkings() const { return m_winterMarkings; }

    // Scenery records (hill_record_lists.cpp), all in file order. Each Add
    // appends a new default record and returns it; the index of a getter has
    // no bounds test: callers stay below the count.

    CMHillRailing& AddRailing();
    CMHillGateNumbers& AddGateNumbers();
    CMHillInrunLights& AddInrunLights();
    CMHillLandingLights& AddLandingLights();
    CMHillCustomLine& AddCustomLine();
    CMHillCustomBanner& AddCustomBanner();
    CMHillStairs& AddStairs();
    CMHillPillar& AddPillar();
    CMHillBeam& AddBeam();
    CMHillBeamGroup& AddBeamGroup();
    CMHillDistanceMarker& AddDistanceMarker();
    // summer: 1 for a summer label, 0 for a winter one.
    CMHillLabel& AddLabel(int32_t summer, float d, const std::u16string& text, float textsize,
                          uint32_t colour, const std::u16string& alignment, float z,
                          const std::u16string& refz, const std::u16string& refd);

    uint32_t GetRailingCount() const { return static_cast<uint32_t>(m_railings.size()); }
    const CMHillRailing& GetRailing(uint32_t index) const { return *m_railings[index]; }
    uint32_t GetGateNumbersCount() const { return static_cast<uint32_t>(m_gateNumbers.size()); }
    const CMHillGateNumbers& GetGateNumbers(uint32_t index) const { return *m_gateNumbers[index]; }
    uint32_t GetInrunLightsCount() const { return static_cast<uint32_t>(m_inrunLights.size()); }
    const CMHillInrunLights& GetInrunLights(uint32_t index) const { return *m_inrunLights[index]; }
    uint32_t GetLandingLightsCount() const { return static_cast<uint32_t>(m_landingLights.size()); }
    const CMHillLandingLights& GetLandingLights(uint32_t index) const { return *m_landingLights[index]; }
    uint32_t GetCustomLineCount() const { return static_cast<uint32_t>(m_customLines.size()); }
    const CMHillCustomLine& GetCustomLine(uint32_t index) const { return *m_customLines[index]; }
    uint32_t GetCustomBannerCount() const { return static_cast<uint32_t>(m_customBanners.size()); }
    const CMHillCustomBanner& GetCustomBanner(uint32_t index) const { return *m_customBanners[index]; }
    uint32_t GetStairsCount() const { return static_cast<uint32_t>(m_stairs.size()); }
    const CMHillStairs& GetStairs(uint32_t index) const { return *m_stairs[index]; }
    uint32_t GetPillarCount() const { return static_cast<uint32_t>(m_pillars.size()); }
    const CMHillPillar& GetPillar(uint32_t index) const { return *m_pillars[index]; }
    uint32_t GetBeamCount() const { return static_cast<uint32_t>(m_beams.size()); }
    const CMHillBeam& GetBeam(uint32_t index) const { return *m_beams[index]; }
    uint32_t GetBeamGroupCount() const { return static_cast<uint32_t>(m_beamGroups.size()); }
    const CMHillBeamGroup& GetBeamGroup(uint32_t index) const { return *m_beamGroups[index]; }
    uint32_t GetLabelCount() const { return static_cast<uint32_t>(m_labels.size()); }
    const CMHillLabel& GetLabel(uint32_t index) const { return *m_labels[index]; }
    uint32_t GetDistanceMarkerCount() const { return static_cast<uint32_t>(m_distanceMarkers.size()); }
    const CMHillDistanceMarker& GetDistanceMarker(uint32_t index) const { return *m_distanceMarkers[index]; }
    // The terrain's areas, appended by the loader.
    uint32_t GetTreesCount() const { return static_cast<uint32_t>(m_trees.size()); }
    const CMHillTrees& GetTrees(uint32_t index) const { return *m_trees[index]; }
    uint32_t GetAudienceCount() const { return static_cast<uint32_t>(m_audience.size()); }
    const CMHillAudience& GetAudience(uint32_t index) const { return *m_audience[index]; }
    // Houses and blocks in file order (CMHillHouses::IsBlocks tells them apart).
    uint32_t GetHousesCount() const { return static_cast<uint32_t>(m_houses.size()); }
    const CMHillHouses& GetHouses(uint32_t index) const { return *m_houses[index]; }

    const CMHillStartBanner& GetStartBanner() const { return m_startBanner; }
    const CMHillMarkingLines& GetMarkingLines() const { return m_markingLines; }
    const CMHillDistanceNumbers& GetDistanceNumbers() const { return m_distanceNumbers; }
    const CMHillGuardrail& GetGuardrail() const { return m_guardrail; }
    const CMHillTwigs& GetTwigs() const { return m_twigs; }
    const CMHillMeasurers& GetMeasurers() const { return m_measurers; }
    const CMHillFrame& GetFrame() const { return m_frame; }
    const CMHillTrack& GetTrack() const { return m_track; }
    const CMHillFence& GetFence() const { return m_fence; }
    const CMHillJudgeTower& GetJudgeTower() const { return m_judgeTower; }
    const CMHillFlag& GetFlag() const { return m_flag; }
    const CMHillWindFlags& GetWindFlags() const { return m_windFlags; }

    // Adds (add true) or removes the distances a list such as "100, 110-130@10"
    // names: items split at ",", each a number or a range a-b with an optional
    // step "@s" (1 without), numbers as TextToUnsigned reads them, spaces
    // ignored. Refusals (CMExceptionInvalidData, values added before stay):
    // "Invalid character in distance marker distances" (a character other
    // than digits, ",", " ", "-", "@"), "Invalid step in distance marker
    // distances" (step 0), "Invalid range in distance marker distances"
    // (b < a, b - a > 10000, an empty start or end), "Too many distance
    // markers" (more than 10000 values in the set). Empty items are skipped.
    static void ParseDistanceList(const std::u16string& text, std::set<uint32_t>& distances, bool add);
    // "normal" 0, "blend" 1, "glass" 2; another text throws
    // CMExceptionInvalidData "Unknown rendering type: "<type>".".
    static int32_t ParseRenderingType(const std::u16string& type);

    // 3-D models of the file, by id (hill_loader.cpp), read and finished at
    // load time. Never null: an undefined id throws CMExceptionInvalidData
    // "Referencing undefined 3D Model: "<id>".". The hill keeps its
    // reference; a holder that keeps the model adds one of its own.
    CMModel* GetModel(const std::u16string& id) const;
    uint32_t GetModelCount() const { return static_cast<uint32_t>(m_models.size()); }

    // Model instances and transformations (hill.cpp). The index has no bounds
    // test: callers stay below the count.

    uint32_t GetModelInstanceCount() const { return static_cast<uint32_t>(m_modelInstances.size()); }
    const CMHillModelInstance& GetModelInstance(uint32_t index) const { return *m_modelInstances[index]; }
    // Stores a copy under id, replacing an earlier one.
    void AddTransformation(const std::u16string& id, const CMMatrix4& matrix);
    // Throws CMExceptionInvalidData "Referencing undefined transformation:
    // "<id>"." for an undefined id.
    const CMMatrix4& GetTransformation(const std::u16string& id) const;

    // Inrun and landing-hill construction (inrun_construction.cpp,
    // landing_hill_construction.cpp). Lengths in metres, angles in radians.

    // Builds "inrun-top" and the x reference "inrun" from the flat top f, the
    // length l between the top and the gates, the inrun length e, es, the
    // inrun angle gamma, the transition radius r1, the table length t, the
    // take-off angle alpha, the table height s and the lateral position z0
    // (b1 takes no part). gamma equal to alpha (or r1 = 0), which leaves no
    // transition to scale, is refused with CMExceptionInvalidData
    // "Invalid inrun transition in profile "inrun-top".".
    void BuildInrun(float f, float l, float e, float es, float gamma, float r1, float t, float alpha, float s,
                    float z0, float b1);
    // Builds "dhill-top", "dhill-left", "dhill-right", the sizes P, K, HS, F
    // with their x positions, the outrun circle and the x reference "dhill".
    // k and hs, when not 0, fix K and HS; the other parameters are those of
    // the landing-hill element (alpha, beta-p, beta, beta-l, h, n, h-p, n-p,
    // h-l, n-l, l1, l2, r2, r2x, r2y, a, hr, nr, ar, b0, bk, ba).
    void BuildLandingHill(float alpha, float betaP, float beta, float betaL, float h, float n, float hP,
                          float nP, float hL, float nL, float l1, float l2, float r2, float r2x, float r2y,
                          float a, float hr, float nr, float ar, float b0, float bk, float ba, uint32_t k,
                          uint32_t hs);

    // Geometry queries (hill_geometry.cpp). A query that needs a profile the
    // hill does not have throws the undefined-profile error of GetProfile.

    // Distance of the ground point (x, z) from the landing-area footprint (the
    // strip between the landing side profiles up to the outrun centre, then
    // the outrun disc), measured along x from the inrun start, from terrain
    // x0, or from the table edge.
    float GetDistanceToLandingArea(float x, float z) const;
    float GetTerrainDistanceToLandingArea(float x, float z) const;
    float GetDistanceToLandingAreaFromTable(float x, float z) const;
    // Distance of (x, z) from the inrun footprint.
    float GetDistanceToInrun(float x, float z) const;
    // (x, z) moved onto the edge of the landing-area footprint and margin
    // metres beyond it; a point inside the strip stays where it is.
    CMVector2 GetFootprintEdgePoint(float x, float z, float margin) const;
    // The inrun or landing profile that carries x (clamped to the hill's x
    // range); x in a gap between them throws CMExceptionInvalidData "Reading
    // height profile out of range.".
    CMHillProfile* GetHeightProfileAt(float x) const;
    float GetInrunStartX() const;
    float GetLandingEndX() const;
    bool IsInHillRange(float x) const;
    // "left" and "right": the landing side profiles; other names as
    // GetProfile (name, true).
    CMHillProfile* GetSideProfile(const std::u16string& side) const;
    // The last x of "dhill-terrain", 0 without it.
    float GetLandingTerrainEndX() const;
    float GetKPointX() const { return m_kPointX; }
    float GetHsPointX() const { return m_hsPointX; }
    float GetFPointX() const { return m_fPointX; }
    float GetOutrunCentreX() const { return m_outrunCentreX; }
    float GetOutrunRadius() const { return m_outrunRadius; }
    // The inrun point 10 m before the table edge, measured along the inrun.
    float GetPointBeforeTakeoffX() const { return m_pointBeforeTakeoffX; }
    float GetInrunTopX() const { return m_inrunTopX; }
    float GetLandingProfileStartX() const { return m_landingProfileStartX; }
    float GetTakeoffX() const { return 0.0f; }
    // The jump's take-off face reaches from the landing hill's start up to
    // this far below the table edge.
    static constexpr float kTakeoffFaceGap = 0.105f;
    // Whether the table edge stands at least kTakeoffFaceGap above the
    // landing hill's start and the landing hill's left side lies left of its
    // right side there: the take-off face the jump builds from them then has
    // a height and a width (NaN has neither).
    bool HasTakeoffFace() const;
    float GetTakeoffZ() const { return m_takeoffZ; }
    // Radians, negative.
    float GetTakeoffAngle() const { return m_takeoffAngle; }
    float GetInrunZ0() const { return m_inrunZ0; }
    float GetTableHeight() const { return m_tableHeight; }
    // Where the terrain begins; 0 until the terrain is read.
    float GetTerrainX0() const { return m_terrainX0; }
    // Half width of the winter twig lines at x: from a quarter of the landing
    // half width (taken at the HS point) at the K point to half of it at the
    // HS point, extended beyond both. K and HS points 0.13 m apart leave no
    // line and are refused with CMExceptionInvalidData "Invalid data exception.".
    float GetTwigLineZ(float x) const;

    // Terrain and heights on the site (hill_terrain.cpp).

    // The terrain, null until it is read; SetTerrain replaces it.
    CMHillTerrain* GetTerrain() const { return m_terrain.Get(); }
    void SetTerrain(const CMCountedPtr<CMHillTerrain>& terrain) { m_terrain = terrain; }
    // The terrain's height at (x, z); 0 while the hill has no terrain.
    float GetTerrainHeight(float x, float z) const;
    // The inrun and landing-hill heights on their footprints, fading over 2 m
    // into the terrain height beside them.
    float GetGroundHeight(float x, float z) const;
    // The inrun height strictly between the inrun's side profiles, else the
    // terrain height.
    float GetSurfaceHeight(float x, float z) const;

    // Cameras (hill_camera.cpp).

    // A camera of this type, replacing an earlier one of the same type.
    CMHillCamera* AddCamera(const std::u16string& type, float x, float y, float z, const std::u16string& refx,
                            const std::u16string& refy, const std::u16string& refz);
    // Null when the hill has no camera of that type.
    CMHillCamera* GetCamera(const std::u16string& type) const;
    // Resolves every camera in the order of the type names; the first
    // undefined refx throws.
    void ResolveCameraPositions();

    // Start gates (hill_start_gate.cpp).

    // Gates are uniform (step apart) while the start gate has no steps runs.
    bool HasUniformGates() const { return m_uniformGates; }
    float GetGate1X() const { return m_gate1X; }
    // Gate n on the inrun, posed for the seated jumper; stores the position
    // and the inrun slope angle there.
    CMVector3 GetGatePosition(int32_t gate);
    // The slope angle stored by the last GetGatePosition (the argument is not
    // used).
    float GetGateSlopeAngle(int32_t gate) const;
    const CMVector3& GetLastGatePosition() const { return m_lastGatePosition; }
    // Added to a gate position to place the seated jumper's pelvis.
    CMVector3 GetStartOffset() const { return m_startOffset; }
    // The gate for a wind speed: uniform gates default + speed x wind + 0.5
    // clamped to [min, max] and truncated; stepped gates the one whose offset
    // is nearest to the default's moved by step x wind x speed (0 when min is
    // above max).
    int32_t ComputeStartGate(float windSpeed) const;
    // Compensation points for starting from gate a instead of gate b: the
    // inrun length between them (positive when a lies lower) x the gate
    // factor, rounded to tenths. Leaves gate a's position stored.
    float GetGatePoints(int32_t gateA, int32_t gateB);

private:
    friend struct CMHillTestAccess;
    friend class CMHillLoader;

    // Enters a profile in the map; the hill-wide point bound applies.
    CMHillProfile* EnterProfile(const std::u16string& id, float maxstep, float maxturn, float side);
    CMHillProfile& Require(const CMCountedPtr<CMHillProfile>& profile, const char16_t* id) const;
    float LateralExcess(float x, float z, const CMHillProfile& left, const CMHillProfile& right) const;
    float DistanceToLandingArea(float x, float z, float from) const;
    // The file's identity: path, custom flag, file name, identity and id.
    void SetSource(const std::u16string& path, bool custom, const std::u16string& identity,
                   uint32_t identityVersion);

    std::u16string m_path;
    bool m_custom = false;
    std::u16string m_identity;
    uint32_t m_identityVersion = 0;
    std::u16string m_fileName;
    float m_terrainX0 = 0.0f;
    uint32_t m_p = 0;
    uint32_t m_hs = 0;
    uint32_t m_k = 0;
    float m_f = 0.0f;
    uint32_t m_plasticColour = 0x00FF00;
    CMCountedPtr<CMHillProfile> m_inrunProfile;
    CMCountedPtr<CMHillProfile> m_inrunLeftProfile;
    CMCountedPtr<CMHillProfile> m_inrunRightProfile;
    CMCountedPtr<CMHillProfile> m_landingProfile;
    CMCountedPtr<CMHillProfile> m_landingLeftProfile;
    CMCountedPtr<CMHillProfile> m_landingRightProfile;
    std::map<std::u16string, CMCountedPtr<CMHillProfile>> m_profiles;
    std::map<std::u16string, float> m_refX;
    CMHillStartGate m_startGate;
    CMHillStartBanner m_startBanner;
    std::vector<CMCountedPtr<CMHillLabel>> m_labels;
    CMHillMarkingLines m_markingLines;
    CMHillDistanceNumbers m_distanceNumbers;
    CMHillGuardrail m_guardrail;
    CMHillTwigs m_twigs;
    CMHillMeasurers m_measurers;
    CMHillFrame m_frame;
    CMHillTrack m_track;
    CMHillFence m_fence;
    std::vector<CMCountedPtr<CMHillLandingLights>> m_landingLights;
    CMHillWindFlags m_windFlags;
    CMHillJudgeTower m_judgeTower;
    CMHillFlag m_flag;
    std::vector<CMCountedPtr<CMHillAudience>> m_audience;
    std::vector<CMCountedPtr<CMHillTrees>> m_trees;
    std::vector<CMCountedPtr<CMHillHouses>> m_houses;
    std::vector<CMCountedPtr<CMHillCustomLine>> m_customLines;
    std::vector<CMCountedPtr<CMHillCustomBanner>> m_customBanners;
    std::vector<CMCountedPtr<CMHillGateNumbers>> m_gateNumbers;
    std::vector<CMCountedPtr<CMHillInrunLights>> m_inrunLights;
    std::vector<CMCountedPtr<CMHillRailing>> m_railings;
    std::vector<CMCountedPtr<CMHillStairs>> m_stairs;
    std::vector<CMCountedPtr<CMHillPillar>> m_pillars;
    std::vector<CMCountedPtr<CMHillBeam>> m_beams;
    std::vector<CMCountedPtr<CMHillBeamGroup>> m_beamGroups;
    std::map<std::u16string, CMResourceRef<CMModel>> m_models;
    std::vector<CMCountedPtr<CMHillModelInstance>> m_modelInstances;
    float m_kPointX = 0.0f;
    float m_hsPointX = 0.0f;
    float m_fPointX = 0.0f;
    float m_tableHeight = 0.0f;
    float m_takeoffZ = 0.0f;
    float m_outrunCentreX = 0.0f;
    float m_outrunRadius = 0.0f;
    float m_pointBeforeTakeoffX = 0.0f;
    CMVector3 m_lastGatePosition;
    CMVector3 m_startOffset;
    float m_lastGateSlopeAngle = 0.0f;
    float m_gate1X = 0.0f;
    float m_inrunZ0 = 0.0f;
    float m_inrunTopX = 0.0f;
    float m_takeoffAngle = 0.0f;
    float m_latitude = 0.0f;
    float m_longitude = 0.0f;
    float m_orientation = 0.0f;
    float m_timezone = 0.0f;
    float m_altitude = 0.0f;
    int32_t m_firstSnowDay = 300;
    int32_t m_lastSnowDay = 90;
    float m_maxSnow = 1.0f;
    float m_pollution = 2.0f;
    float m_precipitationProbability = 0.2f;
    float m_fogProbability = 0.1f;
    bool m_uniformGates = true;
    float m_landingProfileStartX = 0.0f;
    float m_minHour = 9.0f;
    float m_maxHour = 21.0f;
    std::u16string m_author;
    std::u16string m_id;
    bool m_summerMarkings = false;
    bool m_winterMarkings = false;
    std::map<std::u16string, CMCountedPtr<CMMatrix4>> m_transformations;
    std::vector<CMCountedPtr<CMHillDistanceMarker>> m_distanceMarkers;
    float m_headWindFactor = 0.0f;
    float m_tailWindFactor = 0.0f;
    float m_gateFactor = 0.0f;
    bool m_hasHeadWindFactor = false;
    bool m_hasTailWindFactor = false;
    bool m_hasGateFactor = false;
    CMCountedPtr<CMHillTerrain> m_terrain;
    std::map<std::u16string, CMCountedPtr<CMHillCamera>> m_cameras;
};
