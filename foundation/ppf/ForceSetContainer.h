#pragma once

#include <stdexcept>

// A value that must be set before it is read. Reading an unset container throws.
template <typename T>
class ForceSetContainer
{
public:
    ForceSetContainer() = default;

    ForceSetContainer& operator= (const T& newValue)
    {
        set (newValue);
        return *this;
    }

    void set (const T& newValue)
    {
        value = newValue;
        isSet = true;
    }

    const T& get() const
    {
        if (! isSet)
            throw std::runtime_error ("ForceSetContainer: Value was never set!");

        return value;
    }

    operator const T&() const { return get(); }

    bool isValueSet() const noexcept { return isSet; }

private:
    bool isSet = false;
    T value {};
};
