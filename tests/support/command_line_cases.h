// Arguments and how they are written on a Windows command line, for the native reading and the
// system's own (CommandLineToArgvW, in the Windows build). UTF-8.
#pragma once

namespace test_support {

struct QuotingCase {
    const char* argument;
    const char* quoted;
};

inline constexpr QuotingCase kQuotingCases[] = {
    {R"(D:\Games\RDR2)", R"("D:\Games\RDR2")"},
    {R"(C:\Program Files\Rockstar Games\Red Dead Redemption 2)",
     R"("C:\Program Files\Rockstar Games\Red Dead Redemption 2")"},
    // A drive root picked with Browse...: its backslash would escape the closing quote.
    {R"(D:\)", R"("D:\\")"},
    {R"(D:\Games\RDR2\\)", R"("D:\Games\RDR2\\\\")"},
    {R"(\\server\share\RDR2)", R"("\\server\share\RDR2")"},
    {"", R"("")"},
    {"a\"b", R"("a\"b")"},
    {R"(a\"b)", R"("a\\\"b")"},
    {R"(tail\ "x)", R"("tail\ \"x")"},
    {"tab\there", "\"tab\there\""},
    {R"(C:\Users\Иван Петров\Игры\RDR2\)", R"("C:\Users\Иван Петров\Игры\RDR2\\")"},
    {R"(E:\ゲーム\レッド・デッド\)", R"("E:\ゲーム\レッド・デッド\\")"},
    {R"(F:\Søren's games\RDR2 (copy))", R"x("F:\Søren's games\RDR2 (copy)")x"},
};

}  // namespace test_support
