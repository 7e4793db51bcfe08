/*
 * Builds a table of XML fragments, each paired with the verdict a reader has to reach on it. The
 * depth cases subtract the levels already used by the surrounding document from
 * XmlSafetyScanner::maximumDepth, so the same case lands exactly on the limit, or one past it, in
 * whichever document it is put.
 */
#pragma once

#include "foundation/XmlSafetyScanner.h"

#include <vector>

/** Documents that JUCE's XML parser cannot survive, and their harmless look-alikes, to put
    inside every reader's own document. Each case is the content of the reader's root element,
    made for the number of levels that the reader's document already nests there. */
struct HostileXmlCase
{
    const char* what;
    bool accepted;
    /* A plain function pointer, so the lambda of a case must not capture anything. */
    juce::String (*content) (int outerLevels);

    /* With 2 levels it writes the opening text twice, then the closing text twice. A negative
       count is raised to 0 and gives no text, as when outerLevels exceeds the limit. */
    static juce::String chain (int levels, const juce::String& open = "<a>", const juce::String& close = "</a>")
    {
        return juce::String::repeatedString (open, juce::jmax (0, levels)) + juce::String::repeatedString (close, juce::jmax (0, levels));
    }

    static const std::vector<HostileXmlCase>& all()
    {
        /* A compile-time constant, which the lambdas below can read without capturing it. */
        constexpr auto limit = XmlSafetyScanner::maximumDepth;

        /* Built once, on the first call, so the returned reference stays valid. With 2 outer
           levels the two limit cases nest limit - 2 and limit - 1 elements, which puts the whole
           document at the limit and one past it. */
        static const std::vector<HostileXmlCase> cases {
            { "nested 10 deep", true, [] (int) { return chain (10); } },
            { "nested to the limit", true, [] (int outer) { return chain (limit - outer); } },
            { "nested one past the limit", false, [] (int outer) { return chain (limit - outer + 1); } },
            { "nested 1000 deep", false, [] (int) { return chain (1000); } },
            { "nested 100000 deep", false, [] (int) { return chain (100000); } },
            { "deep nesting inside a comment", true, [] (int) { return "<!--" + chain (100000) + "-->"; } },
            { "deep nesting inside CDATA", true, [] (int) { return "<a><![CDATA[" + chain (100000) + "]]></a>"; } },
            { "'>' in attribute values of deep nesting", false, [] (int) { return chain (1000, "<a v=\">\" w='/>'>"); } },
            { "'<' in attribute values", true, [] (int) { return "<a v=\"" + juce::String::repeatedString ("<a>", 100000) + "\"/>"; } },
            { "a long chain of self-closing elements", true, [] (int) { return juce::String::repeatedString ("<a x=\"1\"/>", 100000); } },
            { "self-closing elements at every level to the limit", true, [] (int outer) { return chain (limit - outer, "<a><b/>", "<c/></a>"); } },
            { "deep nesting expanded from an entity", false, [] (int) { return "&" + juce::String::repeatedString ("<a>", 1000) + ";"; } },
            { "text before an element with children and long attributes", true, [] (int) { return juce::String ("text<a long=\"" + juce::String::repeatedString ("x", 80) + "\"><b/>more</a><c/>"); } },
            { "an instruction then text", false, [] (int) { return juce::String ("<?x?>text"); } },
            { "an instruction, whitespace, then text", false, [] (int) { return juce::String ("<?x?> \r\n text"); } },
            { "an instruction then text two elements deep", false, [] (int) { return juce::String ("<a><b><?x?>text</b></a>"); } },
            { "an instruction then an element", false, [] (int) { return juce::String ("<?x?><a/>"); } },
        };

        return cases;
    }
};
