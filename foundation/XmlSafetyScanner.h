#pragma once

#include <juce_core/juce_core.h>

/** Walks XML text the way juce::XmlDocument (JUCE 7.0.5) will, without building anything and
    without recursion, to find documents that the parser cannot survive:
    - elements nested deeper than maximumDepth (the parser recurses twice per level, so a deep
      document runs a small host thread's stack out);
    - a processing instruction after the start of the root element (the parser's child loop skips
      it, sees text, rolls back to before it and skips it again, for ever);
    - a DOCTYPE with an internal subset (its entities expand without bound, and every reference
      searches the whole subset);
    - an entity reference without a ';' after it (the parser searches the rest of the text for one
      at every '&', which is quadratic; in the main text such a document fails anyway);
    - a hexadecimal character reference cut by the end of the text (the parser steps past the end).

    One pass over the text. Anything the parser rejects harmlessly is let through: it fails there.
*/
class XmlSafetyScanner
{
public:
    /** Far above what our documents nest (six levels at most); a 256 KB thread stack parses,
        copies, writes and frees about 800 levels in a release build, and sanitizer and debug
        builds take several times the stack per level. */
    static constexpr int maximumDepth = 128;

    static bool isSafe (const juce::String& text);

private:
    using Pointer = juce::String::CharPointerType;

    explicit XmlSafetyScanner (Pointer start) : input (start) {}

    void skipWhitespaceCommentsAndInstructions();
    bool skipDoctype();
    void scanElements (int baseDepth, bool run);
    bool readStartTag (int& depth);
    void readChildContent (int& depth, int baseDepth);
    void readText (int& depth);
    void readQuotedValue();
    void readEntity (bool inText, int depth);

    Pointer input;
    bool outOfData = false;
    bool afterProlog = false;
    bool refused = false;
};
