#pragma once

namespace ppf
{
// What an attached widget owns its button attachment through, whatever the parameter's kind.
class ButtonAttachmentCommonBase
{
public:
    virtual ~ButtonAttachmentCommonBase() = default;
};

} // namespace ppf
