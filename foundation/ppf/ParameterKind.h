#pragma once

#include "foundation/ppf/Parameter.h"

namespace ppf
{
// What a kind (Float, Bool, Choice) adds to the notification machinery: the copy of the
// definition it was created from, which gives its name, ID and persistence.
template <typename Definition, typename ValueType, typename ListenerType>
class ParameterKind : public NotifyingParameter<ValueType, ListenerType>
{
public:
    int getPersistence() const override { return definition.persistence.get(); }

    const Definition& getDefinition() const noexcept { return definition; }

protected:
    explicit ParameterKind (const Definition& def)
        : NotifyingParameter<ValueType, ListenerType> (def.name, def.paramID),
          definition (def)
    {
    }

    const Definition definition;
};

} // namespace ppf
