#pragma once

#include <cstdint>
#include <memory>

#include "core/counted_ptr.h"
#include "core/xml_element.h"
#include "jumpers/season/cup.h"

// The base of the standings of one cup: the cup's definition and how many
// competitions are scheduled for it and held so far.
class CMCupStandings
{
public:
    CMCupStandings() = default;
    CMCupStandings(const CMCupStandings&) = delete;
    CMCupStandings& operator=(const CMCupStandings&) = delete;
    virtual ~CMCupStandings() = default;

    // The standings' "cup" element, owned by the caller.
    virtual std::unique_ptr<CMXmlElement> WriteXml() const = 0;
    virtual void ReadXml(const CMXmlElement& element) = 0;
    // 0 individual, 1 nations.
    virtual uint32_t GetCupType() const = 0;
    virtual void Sort() = 0;
    // How many entrants the standings hold: each came with a competition.
    virtual uint32_t GetEntrantCount() const = 0;

    // Holds a new copy of the cup.
    void SetCup(const CMCup& cup) { m_cup.Reset(new CMCup(cup)); }
    // Null until a cup was set.
    CMCup* GetCup() const { return m_cup.Get(); }

    void CountCompetition() { ++m_heldCount; }
    uint32_t GetHeldCount() const { return m_heldCount; }
    void SetHeldCount(uint32_t count) { m_heldCount = count; }
    uint32_t GetScheduledCount() const { return m_scheduledCount; }
    void SetScheduledCount(uint32_t count) { m_scheduledCount = count; }
    void ResetCounters()
    {
        m_scheduledCount = 0;
        m_heldCount = 0;
    }

private:
    uint32_t m_scheduledCount = 0;
    uint32_t m_heldCount = 0;
    CMCountedPtr<CMCup> m_cup;
};
