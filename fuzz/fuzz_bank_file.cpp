// A teacher's bank file: its check, and what the drill reads from a bank that passes it.
//
// Input: the bytes of the file (GB18030).

#include "FuzzSupport.h"

#include "bank/BankText.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lz::bank;
    const std::optional<QString> text = decodeBankText(lz::fuzz::bytesOf(data, size));
    if (!text) {
        return 0;
    }
    const QStringList faults = bankFaults(*text);
    for (const QString& fault : faults) {
        const qsizetype colon = fault.indexOf(u':');
        bool number = false;
        const int question = fault.mid(9, colon - 9).toInt(&number);
        FUZZ_CHECK(fault.startsWith(u"question "_s) && number && question >= 1 &&
                   question <= kQuestionCount);
    }
    if (faults.isEmpty()) {
        // A bank that passes gives the drill a prompt and seven answers for every question.
        for (int question = 1; question <= kQuestionCount; ++question) {
            FUZZ_CHECK(!promptOf(*text, question).isEmpty());
            const QStringList pool = answerPool(*text, question);
            FUZZ_CHECK(pool.size() == kSlotCount);
            for (const QString& answer : pool) {
                FUZZ_CHECK(!answer.isEmpty());
            }
        }
    }
    return 0;
}
