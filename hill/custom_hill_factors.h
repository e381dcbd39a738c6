#pragma once

#include <memory>
#include <string>

class CMHill;
class CMXmlElement;

// The player's own compensation factors of one hill, each either defined or
// not: gate (points per metre of inrun) and head and tail wind (points per
// m/s). They are kept per hill in "Hovarin\Factors" under the documents
// folder, a file existing only while at least one value is defined, and
// override the hill's own factors when the hill is set up for jumping.
//
// The file holds one element:
//   <custom-factors version="HVR4-1.13.0" head-wind="1.50" tail-wind="-0.75" gate="3.50"/>
// with only the defined values, in that order, two decimals each.
class CMCustomFactors
{
public:
    static constexpr float kLimit = 20.0f;

    CMCustomFactors() = default;
    virtual ~CMCustomFactors() = default;

    // Every value 0 and undefined.
    void Clear();

    // Store the value limited to -20 ... 20 and mark it defined.
    void SetGate(float value);
    void SetHeadWind(float value);
    void SetTailWind(float value);
    // Value 0, undefined.
    void ClearGate();
    void ClearHeadWind();
    void ClearTailWind();

    bool HasGate() const { return m_hasGate; }
    bool HasHeadWind() const { return m_hasHeadWind; }
    bool HasTailWind() const { return m_hasTailWind; }
    float GetGate() const { return m_gate; }
    float GetHeadWind() const { return m_headWind; }
    float GetTailWind() const { return m_tailWind; }

    // Reads a factors file (plain file). A missing file passes the reader's
    // "File not found" on; a damaged file or another root throws
    // CMExceptionInvalidFile "Invalid file: " + path; another version
    // CMExceptionInvalidVersion "Invalid version: " + path; a value that is
    // no number the attribute reader's error. After an error the object is
    // cleared.
    void Load(const std::u16string& path);
    // Fills the object from a parsed root: another root throws
    // CMExceptionInvalidFile "Invalid file: ", another version
    // CMExceptionInvalidVersion "Invalid version: ". Values are rounded to
    // hundredths, then limited.
    void ReadXml(const CMXmlElement& root);
    // A new custom-factors element with the defined values.
    std::unique_ptr<CMXmlElement> BuildXml() const;
    // Writes the file (plain file); the writer's errors pass out.
    void Save(const std::u16string& path) const;

    // <documents>\Hovarin\Factors\<hill file name>.xml, with "-C" before the
    // extension for a custom hill. A file name that could leave the folder
    // (IsSafeHillName) throws CMExceptionInvalidFile "Invalid file: " + name.
    static std::u16string GetFilePath(const CMHill& hill);
    // Loads the hill's file when it exists (true), else clears (false). Load's
    // errors pass out. A hill whose file name cannot name a factors file has
    // none.
    bool LoadForHill(const CMHill& hill);
    // Writes the defined values of the hill's file into the hill (gate, head
    // wind, tail wind); false, and the hill untouched, when it has no file.
    // Load's errors pass out and leave the hill untouched.
    static bool ApplyToHill(CMHill& hill);

private:
    float m_gate = 0.0f;
    float m_headWind = 0.0f;
    float m_tailWind = 0.0f;
    bool m_hasGate = false;
    bool m_hasHeadWind = false;
    bool m_hasTailWind = false;
};
