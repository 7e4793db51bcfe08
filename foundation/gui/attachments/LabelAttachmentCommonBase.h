#pragma once

namespace ppf
{
// What an attached widget owns its label attachment through, whatever the parameter's kind.
class LabelAttachmentCommonBase
{
public:
    virtual ~LabelAttachmentCommonBase() = default;
};

} // namespace ppf
