#include "foundation/XmlSafetyScanner.h"

#include <cstring>

namespace
{
// The parser's own classification of name characters.
bool isIdentifierChar (juce::juce_wchar c) noexcept
{
    static const juce::uint32 legalChars[] = { 0, 0x7ff6000, 0x87fffffe, 0x7fffffe, 0 };

    if ((int) c < (int) juce::numElementsInArray (legalChars) * 32)
        return (legalChars[c >> 5] & (juce::uint32) (1 << (c & 31))) != 0;

    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

juce::String::CharPointerType endOfToken (juce::String::CharPointerType p) noexcept
{
    while (isIdentifierChar (*p))
        ++p;

    return p;
}
} // namespace

bool XmlSafetyScanner::isSafe (const juce::String& text)
{
    if (text.isEmpty())
        return true;

    XmlSafetyScanner scanner (text.getCharPointer());

    // The header and anything else before the root: instructions there are skipped once.
    scanner.skipWhitespaceCommentsAndInstructions();

    if (! scanner.skipDoctype())
        return ! scanner.refused;

    scanner.scanElements (0, false);
    return ! scanner.refused;
}

void XmlSafetyScanner::skipWhitespaceCommentsAndInstructions()
{
    for (;;)
    {
        input.incrementToEndOfWhitespace();

        if (input.isEmpty())
        {
            outOfData = true;
            return;
        }

        if (*input != '<')
            return;

        if (input[1] == '!' && input[2] == '-' && input[3] == '-')
        {
            input += 4;
            const auto close = input.indexOf (juce::CharPointer_ASCII ("-->"));

            if (close < 0)
            {
                outOfData = true;
                return;
            }

            input += close + 3;
            continue;
        }

        if (input[1] == '?')
        {
            // Inside an element the parser's child loop skips an instruction here, finds text
            // behind it, rolls back to before the instruction to read the text, stops at its '<'
            // without reading anything, and starts again: it never returns.
            if (afterProlog)
            {
                refused = true;
                return;
            }

            input += 2;
            const auto close = input.indexOf (juce::CharPointer_ASCII ("?>"));

            if (close < 0)
            {
                outOfData = true;
                return;
            }

            input += close + 2;
            continue;
        }

        return;
    }
}

// False when the document ends here: a DOCTYPE that does not close (the parser fails) or one that
// is refused.
bool XmlSafetyScanner::skipDoctype()
{
    if (input.compareUpTo (juce::CharPointer_ASCII ("<!DOCTYPE"), 9) != 0)
        return true;

    input += 9;

    for (int open = 1; open > 0;)
    {
        const auto c = *input;

        if (c == 0)
            return false;

        ++input;

        // An internal subset: its entities and parameter entities are expanded without limit.
        if (c == '[')
        {
            refused = true;
            return false;
        }

        if (c == '<')
            ++open;
        else if (c == '>')
            --open;
    }

    return true;
}

// One element read where the parser calls readNextElement, or in a run of them (an entity that
// expands to elements): everything below it, level by level, in one loop.
void XmlSafetyScanner::scanElements (int baseDepth, bool run)
{
    do
    {
        int depth = baseDepth;

        if (! readStartTag (depth))
            return;

        while (depth > baseDepth && ! refused)
            readChildContent (depth, baseDepth);
    } while (run && ! refused);
}

// The parser's readNextElement up to where it descends. False when it gives no element; depth
// grows by one when the element's children follow.
bool XmlSafetyScanner::readStartTag (int& depth)
{
    skipWhitespaceCommentsAndInstructions();

    if (refused || outOfData || *input != '<')
        return false;

    afterProlog = true;
    ++input;
    auto end = endOfToken (input);

    if (end == input)
    {
        skipWhitespaceCommentsAndInstructions();
        end = endOfToken (input);

        if (refused || end == input)
            return false;
    }

    input = end;

    for (;;)
    {
        skipWhitespaceCommentsAndInstructions();

        if (refused)
            return false;

        const auto c = *input;

        if (c == '/' && input[1] == '>')
        {
            input += 2;
            return true;
        }

        if (c == '>')
        {
            ++input;

            if (++depth > maximumDepth)
                refused = true;

            return true;
        }

        if (! isIdentifierChar (c))
            return true;

        input = endOfToken (input);
        skipWhitespaceCommentsAndInstructions();

        if (refused)
            return false;

        // The parser's readNextChar, which stays on the terminating zero.
        const auto next = *input;

        if (next != 0)
            ++input;
        else
            outOfData = true;

        if (next != '=')
            return true;

        skipWhitespaceCommentsAndInstructions();

        if (refused || (*input != '"' && *input != '\''))
            return true;

        readQuotedValue();

        if (refused)
            return false;
    }
}

// One pass of the parser's readChildElements loop at the current depth.
void XmlSafetyScanner::readChildContent (int& depth, int baseDepth)
{
    const auto before = input;
    const auto depthBefore = depth;

    skipWhitespaceCommentsAndInstructions();

    if (refused)
        return;

    // Every level of this run stops here, and the run gives no further element.
    if (outOfData)
    {
        depth = baseDepth;
        return;
    }

    if (*input == '<')
    {
        if (input[1] == '/')
        {
            const auto close = input.indexOf ((juce::juce_wchar) '>');

            // Without a '>' every open level stops at this same place.
            if (close < 0)
            {
                depth = baseDepth;
                return;
            }

            input += close + 1;
            --depth;
            return;
        }

        if (input[1] == '!' && (input + 2).compareUpTo (juce::CharPointer_ASCII ("[CDATA["), 7) == 0)
        {
            input += 9;

            for (;; ++input)
            {
                if (*input == 0)
                {
                    outOfData = true;
                    return;
                }

                if (*input == ']' && input[1] == ']' && input[2] == '>')
                {
                    input += 3;
                    return;
                }
            }
        }

        if (! readStartTag (depth))
            --depth;

        return;
    }

    input = before;
    readText (depth);

    if (outOfData && ! refused)
        depth = baseDepth;

    // A pass that reads nothing repeats for ever.
    if (! refused && input == before && depth == depthBefore)
        refused = true;
}

// A text block of readChildElements; it ends at a '<' that is not a comment, or with the input.
void XmlSafetyScanner::readText (int& depth)
{
    for (;;)
    {
        const auto c = *input;

        if (c == '<')
        {
            if (input[1] != '!' || input[2] != '-' || input[3] != '-')
                return;

            input += 4;
            const auto close = input.indexOf (juce::CharPointer_ASCII ("-->"));

            if (close < 0)
            {
                outOfData = true;
                return;
            }

            input += close + 3;
            continue;
        }

        if (c == 0)
        {
            outOfData = true;
            return;
        }

        if (c == '&')
        {
            readEntity (true, depth);

            if (refused)
                return;

            continue;
        }

        while (*input != '<' && *input != '&' && *input != 0)
            ++input;
    }
}

// The parser's readQuotedString, entered on the opening quote.
void XmlSafetyScanner::readQuotedValue()
{
    const auto quote = *input;
    ++input;

    while (! outOfData && ! refused)
    {
        auto c = *input;

        if (c == 0)
            outOfData = true;
        else
            ++input;

        if (c == quote)
            return;

        --input;

        if (c == '&')
        {
            readEntity (false, 0);
            continue;
        }

        for (;; ++input)
        {
            const auto character = *input;

            if (character == quote)
            {
                ++input;
                return;
            }

            if (character == '&')
                break;

            if (character == 0)
            {
                outOfData = true;
                break;
            }
        }
    }
}

// The parser's readEntity, entered on the '&'. In text, a reference whose name starts with '<' is
// parsed as elements, one level below depth.
void XmlSafetyScanner::readEntity (bool inText, int depth)
{
    ++input;

    for (auto* named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
    {
        const auto length = (int) std::strlen (named);

        if (input.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (named), length) == 0)
        {
            input += length;
            return;
        }
    }

    if (*input == '#')
    {
        ++input;

        if (*input == 'x' || *input == 'X')
        {
            ++input;

            for (int digits = 0; input[0] != ';'; ++input)
            {
                if (juce::CharacterFunctions::getHexDigitValue (input[0]) < 0 || ++digits > 8)
                {
                    // The parser steps over the character that stopped it, even the end of the text.
                    if (input[0] == 0)
                        refused = true;

                    break;
                }
            }

            ++input;
        }
        else if (input[0] >= '0' && input[0] <= '9')
        {
            for (int digits = 0;; ++input)
            {
                if (input[0] == 0)
                    return;

                if (input[0] == ';' || ++digits > 12)
                    break;
            }

            ++input;
        }

        return;
    }

    const auto nameStart = input;
    const auto semicolon = input.indexOf ((juce::juce_wchar) ';');

    if (semicolon < 0)
    {
        // In text the parser searches the rest of the document again at every later '&'.
        if (inText)
            refused = true;
        else
            outOfData = true;

        return;
    }

    input += semicolon + 1;

    // Without an internal subset every other name is unknown and stands for itself.
    if (! inText || *nameStart != '<' || semicolon < 2)
        return;

    const juce::String entity (nameStart, (size_t) semicolon);
    const auto resume = input;
    const auto wasOutOfData = outOfData;

    input = entity.getCharPointer();
    outOfData = false;
    scanElements (depth, true);

    input = resume;
    outOfData = wasOutOfData;
}
