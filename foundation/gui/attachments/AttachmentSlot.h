#pragma once

#include "foundation/ppf/ParameterBool.h"
#include "foundation/ppf/ParameterChoice.h"
#include "foundation/ppf/ParameterFloat.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace ppf
{
// The attachment an attached widget owns, made for its parameter's kind. A kind given as void
// has no attachment for that widget.
template <typename AttachmentBase>
class AttachmentSlot
{
public:
    ~AttachmentSlot() { reset(); }

    // Replaces the attachment by one for this parameter; without a usable parameter the widget
    // is disabled and keeps what it had.
    template <typename FloatAttachment, typename ChoiceAttachment, typename BoolAttachment, typename Widget, typename... Extra>
    void attach (Parameter* parameter, Widget& widget, const Extra&... extra)
    {
        if (! accepts<FloatAttachment, ChoiceAttachment, BoolAttachment> (parameter))
        {
            widget.setEnabled (false);
            return;
        }

        // The attachment that leaves would write what the new one sets the widget to into its
        // own parameter.
        if (attachment != nullptr)
            attachment->stopListeningToWidget();

        // The new attachment is in service before the old one lets go.
        auto next = make<FloatAttachment, ChoiceAttachment, BoolAttachment> (parameter, widget, extra...);
        std::swap (attachment, next);
        next.reset();
    }

    void reset() { attachment.reset(); }
    bool hasAttachment() const noexcept { return attachment != nullptr; }

private:
    template <typename FloatAttachment, typename ChoiceAttachment, typename BoolAttachment>
    static bool accepts (Parameter* parameter)
    {
        return (! std::is_void_v<FloatAttachment> && dynamic_cast<ParameterFloat*> (parameter) != nullptr)
               || (! std::is_void_v<ChoiceAttachment> && dynamic_cast<ParameterChoice*> (parameter) != nullptr)
               || (! std::is_void_v<BoolAttachment> && dynamic_cast<ParameterBool*> (parameter) != nullptr);
    }

    template <typename FloatAttachment, typename ChoiceAttachment, typename BoolAttachment, typename Widget, typename... Extra>
    static std::unique_ptr<AttachmentBase> make (Parameter* parameter, Widget& widget, const Extra&... extra)
    {
        if constexpr (! std::is_void_v<FloatAttachment>)
            if (auto* f = dynamic_cast<ParameterFloat*> (parameter))
                return std::make_unique<FloatAttachment> (*f, widget, extra...);

        if constexpr (! std::is_void_v<ChoiceAttachment>)
            if (auto* c = dynamic_cast<ParameterChoice*> (parameter))
                return std::make_unique<ChoiceAttachment> (*c, widget, extra...);

        if constexpr (! std::is_void_v<BoolAttachment>)
            if (auto* b = dynamic_cast<ParameterBool*> (parameter))
                return std::make_unique<BoolAttachment> (*b, widget, extra...);

        return nullptr;
    }

    std::unique_ptr<AttachmentBase> attachment;
};

} // namespace ppf
