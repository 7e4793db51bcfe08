#pragma once

namespace ppf
{
// What an attached widget owns its toggle-group attachment through, whatever the parameter's kind.
class ToggleButtonGroupAttachmentCommonBase
{
public:
    virtual ~ToggleButtonGroupAttachmentCommonBase() = default;

    // A group's attachment registers nothing: the group's Value is the whole connection.
    virtual void stopListeningToWidget() {}
};

} // namespace ppf
