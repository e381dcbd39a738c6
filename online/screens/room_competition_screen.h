#pragma once

#include <functional>
#include <string>
#include <utility>

#include "online/rooms/online_competition.h"
#include "online/rooms/online_cup.h"

// A room's standings screen (Base: the qualification's or the competition's)
// for one kind of competition (Run: team or individual), which it reads
// through a source at each showing.
template <typename Base, typename Run> class CMRoomCompetitionScreen : public Base
{
public:
    // The room's current competition is read through this getter at each showing.
    void SetCompetitionSource(std::function<Run*()> source) { m_source = std::move(source); }
    void Show(Run* competition, bool buttonsOn, const std::u16string& localName,
              const std::u16string& localNation)
    {
        this->ShowCompetition(competition, buttonsOn, localName, localNation);
    }
    void ShowStandings(bool buttonsOn, const std::u16string& loginName, const std::u16string& nation) override
    {
        Show(m_source ? m_source() : nullptr, buttonsOn, loginName, nation);
    }

protected:
    using Base::Base;

    void Rank() override { Competition()->Rank(); }
    const CMOnlineCupBase* GetCupBase() const override
    {
        return Competition() != nullptr ? Competition()->GetCup() : nullptr;
    }
    Run* Competition() const { return static_cast<Run*>(this->m_competition); }

private:
    std::function<Run*()> m_source;
};
