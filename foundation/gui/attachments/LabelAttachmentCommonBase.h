#pragma once

namespace ppf
{
// What an attached widget owns its label attachment through, whatever the parameter's kind.
class LabelAttachmentCommonBase
{
public:
    virtual ~LabelAttachmentCommonBase() = default;

    // Stops hearing the widget ahead of the destructor: a widget handed to another attachment is
    // set up by it while this one still exists, and must not be written back from here.
    virtual void stopListeningToWidget() = 0;
};

} // namespace ppf
