#pragma once

namespace ppf
{
// What an attached widget owns its toggle-group attachment through, whatever the parameter's kind.
class ToggleButtonGroupAttachmentCommonBase
{
public:
    virtual ~ToggleButtonGroupAttachmentCommonBase() = default;
};

} // namespace ppf
