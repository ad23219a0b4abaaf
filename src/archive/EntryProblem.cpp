/*
 * Turns a stream status or a failed integrity check into the words of a refusal, where an empty
 * string means no objection.
 */
#include "archive/EntryProblem.hpp"

namespace korvo {

std::string streamProblem(DecodeStatus status) {
    switch (status) {
    case DecodeStatus::Ok:
        break;
    case DecodeStatus::Corrupt:
        return "corrupt text stream";
    case DecodeStatus::DictionaryMissing:
        return "dictionary missing";
    case DecodeStatus::Undecodable:
        return "text stream cannot be decoded";
    case DecodeStatus::Stopped:
        return "no text decoded after a corrupt stream";
    }
    return {};
}

std::string checkProblem(const EntryCheck& check, std::uint64_t hash) {
    // The hash is tested first, so an entry both damaged and changed reads as damaged.
    if (hash != check.hash) return "damaged (hash mismatch)";
    if (check.changed) return "changed while archiving";
    return {};
}

}  // namespace korvo
