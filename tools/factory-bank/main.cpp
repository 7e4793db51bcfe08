/*
 * Reads the table, generates the bank in memory and only then opens the output for writing, so a
 * faulty table leaves the old bank in place; it returns 0 when the bank is current or written, 1
 * on a file or table error and 2 on wrong usage.
 */
#include "FactoryBankGenerator.h"

#include <fstream>
#include <iostream>
#include <sstream>

// quenta_factory_bank <table> <bank.xml>: writes the bank generated from the table; the file
// is left alone when it already holds that text.
int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: quenta_factory_bank <table> <bank.xml>\n";
        return 2;
    }

    std::ifstream tableFile (argv[1], std::ios::binary);

    if (! tableFile)
    {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }

    std::stringstream table;
    table << tableFile.rdbuf();

    const auto result = FactoryBank::generateBankXml (table.str());

    if (! result.ok)
    {
        std::cerr << argv[1] << ": " << result.error << "\n";
        return 1;
    }

    std::stringstream existing;

    // A bank that can't be opened counts as empty text, which differs from any generated document.
    if (std::ifstream current { argv[2], std::ios::binary })
        existing << current.rdbuf();

    if (existing.str() == result.xml)
        return 0;

    std::ofstream out (argv[2], std::ios::binary | std::ios::trunc);
    out << result.xml;
    // Closing flushes the buffer, so a late write error shows in the check below.
    out.close();

    if (! out)
    {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }

    std::cout << "wrote " << argv[2] << "\n";
    return 0;
}
