#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/xml_element.h"

// One text of a bib side. Positions and sizes are fractions of the bib.
class CMBibLabel
{
public:
    CMBibLabel(float x, float y, std::u16string text, std::u16string font, float size, uint32_t colour,
               float angle, std::u16string alignment, uint32_t weight, float maxWidth);
    virtual ~CMBibLabel() = default;

    // The anchor: x across the width, y the baseline down the height.
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    // With macros in braces ("{number}").
    const std::u16string& GetText() const { return m_text; }
    const std::u16string& GetFont() const { return m_font; }
    // Cell height as a fraction of the bib height, 0.01 to 1.
    float GetSize() const { return m_size; }
    // ARGB, never fully transparent by omission.
    uint32_t GetColor() const { return m_colour; }
    // Degrees, counter-clockwise.
    float GetAngle() const { return m_angle; }
    // "left", "center" or "right".
    const std::u16string& GetAlignment() const { return m_alignment; }
    // 0 to 1000.
    uint32_t GetWeight() const { return m_weight; }
    // A fraction of the bib width; 0 or less for none.
    float GetMaxWidth() const { return m_maxWidth; }

private:
    float m_x;
    float m_y;
    std::u16string m_text;
    std::u16string m_font;
    float m_size;
    uint32_t m_colour;
    float m_angle;
    std::u16string m_alignment;
    uint32_t m_weight;
    float m_maxWidth;
};

// The front or the rear of a bib: a background picture and its labels in
// drawing order.
class CMBibSide
{
public:
    virtual ~CMBibSide() = default;

    const std::u16string& GetTexture() const { return m_texture; }
    uint32_t GetLabelCount() const { return static_cast<uint32_t>(m_labels.size()); }
    const CMBibLabel& GetLabel(uint32_t index) const { return *m_labels[index]; }

    // Fills the side from a "front" or "rear" element, starting empty.
    // Problems throw CMExceptionXMLSyntaxError naming the side element's line.
    void Read(const CMXmlElement& element);
    void Clear();

private:
    std::u16string m_texture;
    std::vector<CMCountedPtr<CMBibLabel>> m_labels;
};

// One variant of a bib design, read from "<variant>.xml" in the design's
// folder: built-in ("Data Files\Outfits\Bibs\<design>"), the user's own
// ("Hovarin\Custom Outfits\Bibs\<design>") or a leader bib ("Hovarin\Custom
// Leader Bibs\<name>").
class CMBib
{
public:
    static constexpr const char16_t* kVersion = u"HVR4-1.11.0";

    virtual ~CMBib() = default;

    // False, with the bib cleared, for an empty design or variant or a missing
    // variant file. Names that could not be file names, malformed files and
    // other versions throw; the bib is then partly read, without a name.
    bool Load(const std::u16string& design, const std::u16string& variant, bool custom);
    // The same from the leader-bib folder of that name; its pictures are
    // taken from there too.
    bool LoadLeaderBib(const std::u16string& design, const std::u16string& variant, bool custom,
                       const std::u16string& leaderBib);
    void Clear();

    const CMBibSide& GetFrontSide() const { return m_front; }
    const CMBibSide& GetRearSide() const { return m_rear; }
    // The design name.
    const std::u16string& GetName() const { return m_design; }
    const std::u16string& GetVariant() const { return m_variant; }
    bool IsCustom() const { return m_custom; }
    // Empty unless the bib came from a leader-bib folder.
    const std::u16string& GetLeaderBib() const { return m_leaderBib; }

    // The path of a file of this bib (a side picture): in the leader-bib
    // folder when there is one, else in the design's folder.
    std::u16string ResolveResourcePath(const std::u16string& fileName) const;

private:
    // False when the file does not exist.
    bool ReadFile(const std::u16string& path);
    bool LoadFrom(const std::u16string& path, const std::u16string& design, const std::u16string& variant,
                  bool custom, const std::u16string& leaderBib);

    CMBibSide m_front;
    CMBibSide m_rear;
    std::u16string m_design;
    std::u16string m_variant;
    bool m_custom = false;
    std::u16string m_leaderBib;
};

// The path of a file in a bib design's folder. A design or file name that
// could not be a file name throws CMExceptionInvalidFile "Invalid file:
// Invalid bib name "design"" or "... Invalid bib resource name "file"".
std::u16string ResolveBibPath(const std::u16string& design, bool custom, const std::u16string& fileName);
// The same in a leader-bib folder ("... Invalid leader bib name "name"").
std::u16string ResolveLeaderBibPath(const std::u16string& leaderBib, const std::u16string& fileName);
