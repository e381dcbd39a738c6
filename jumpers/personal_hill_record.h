#pragma once

#include <string>

// A player's best jump on one hill, with the replay that proves it.
class CMPersonalHillRecord
{
public:
    virtual ~CMPersonalHillRecord() = default;

    void Set(const std::u16string& date, float length, const std::u16string& auth,
             const std::u16string& replayName, const std::u16string& replayAuth)
    {
        m_date = date;
        m_length = length;
        m_auth = auth;
        m_replayName = replayName;
        m_replayAuth = replayAuth;
    }

    const std::u16string& GetDate() const { return m_date; }
    // The confirmation of the jump screen that set the record, replaced by the
    // statistics server's after a submission.
    const std::u16string& GetAuth() const { return m_auth; }
    // The replay's file name in "Hovarin\Replays", without extension.
    const std::u16string& GetReplayName() const { return m_replayName; }
    // The MD5 of that replay file, 32 capital hexadecimal digits.
    const std::u16string& GetReplayAuth() const { return m_replayAuth; }
    // Metres.
    float GetLength() const { return m_length; }

private:
    std::u16string m_date;
    std::u16string m_auth;
    std::u16string m_replayName;
    std::u16string m_replayAuth;
    float m_length = 0.0f;
};
