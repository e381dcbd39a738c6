#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace hvr4test
{

// Sets or clears environment variables for one test and puts the old values
// back (in Restore or at destruction), so tests that give themselves their
// own HOME leave the next test the environment it started with.
class EnvironmentOverride
{
public:
    EnvironmentOverride() = default;
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;
    ~EnvironmentOverride() { Restore(); }

    void Set(const std::string& name, const std::string& value)
    {
        Remember(name);
        setenv(name.c_str(), value.c_str(), 1);
    }

    void Unset(const std::string& name)
    {
        Remember(name);
        unsetenv(name.c_str());
    }

    void Restore()
    {
        for (const auto& [name, value] : m_saved)
        {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        m_saved.clear();
    }

private:
    // Only the value from before the first change counts.
    void Remember(const std::string& name)
    {
        if (m_saved.count(name) != 0)
            return;
        const char* value = std::getenv(name.c_str());
        m_saved[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }

    std::map<std::string, std::optional<std::string>> m_saved;
};

} // namespace hvr4test
