#pragma once

namespace ppf
{
// What an attached widget owns its slider attachment through, whatever the parameter's kind.
class SliderAttachmentCommonBase
{
public:
    virtual ~SliderAttachmentCommonBase() = default;
};

} // namespace ppf
