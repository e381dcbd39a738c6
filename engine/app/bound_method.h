#pragma once

#include <cstring>
#include <type_traits>

// A member function bound to its object: the event handlers, deferred calls
// and drag callbacks of the UI. Two bound methods are equal when they name the
// same object and the same member function, so that a handler can be
// disconnected by naming it again. The object is not owned.
template <typename Signature> class CMBoundMethod;

template <typename Result, typename... Args> class CMBoundMethod<Result(Args...)>
{
public:
    CMBoundMethod() = default;

    // `target` may be of a class derived from the one that declares `method`.
    template <typename Target, typename Class>
    requires std::is_base_of_v<Class, Target> CMBoundMethod(Target* target, Result (Class::*method)(Args...))
    {
        static_assert(sizeof(method) <= sizeof(m_method), "member function pointer too large");
        Class* object = target;
        m_target = object;
        std::memcpy(m_method, &method, sizeof(method));
        m_invoke = &Invoke<Class>;
    }

    bool IsSet() const { return m_invoke != nullptr; }
    // The object, as the class that declares the member function sees it.
    const void* GetTarget() const { return m_target; }

    Result operator()(Args... args) const { return m_invoke(m_target, m_method, args...); }

    friend bool operator==(const CMBoundMethod& a, const CMBoundMethod& b)
    {
        return a.m_target == b.m_target && a.m_invoke == b.m_invoke &&
               std::memcmp(a.m_method, b.m_method, sizeof(m_method)) == 0;
    }

private:
    struct Probe
    {
        void Method();
    };

    template <typename Class> static Result Invoke(void* target, const unsigned char* stored, Args... args)
    {
        Result (Class::*method)(Args...);
        std::memcpy(&method, stored, sizeof(method));
        return (static_cast<Class*>(target)->*method)(args...);
    }

    void* m_target = nullptr;
    Result (*m_invoke)(void*, const unsigned char*, Args...) = nullptr;
    unsigned char m_method[sizeof(void(Probe::*)())] = {};
};
