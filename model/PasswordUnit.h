#pragma once

#include <QString>

class TPerson;

// Passwords are kept as Argon2id hashes in libsodium's text form ("$argon2id$..."),
// so that a copy of a company's database does not give its passwords away.
// Companies of earlier versions hold plain passwords; those still log in and are
// replaced by their hash on the first login.

// The hash of a password with a fresh salt: the same text hashed twice gives two
// different hashes, and both verify.
QString HashPassword(const QString& password);
// Whether a stored password is a hash rather than a plain password.
bool IsPasswordHash(const QString& stored);
// Whether the typed text is the stored password: a hash is verified, a plain
// password compared exactly (an empty one matches only the empty text).
bool VerifyPassword(const QString& stored, const QString& typed);
// Stores the hash of the password for the person, and keeps the logged-in
// person's copy in step; the empty password leaves the person without one.
void SetPersonPassword(int personId, const QString& password);
// After a login with the typed password: the logged-in person's plain password
// of an earlier version is replaced by its hash. A company that cannot be
// written now (read-only, or locked by another program) keeps the plain one
// until a later login. The program's login calls it; qvb-cli does not, so that
// its commands that only read leave the company's file as it was.
void UpgradeLoginPassword(const QString& typed);
// What is wrong with a new password typed twice ("" when it may be stored):
// it must not be empty and both must be alike.
QString NewPasswordFault(const QString& password, const QString& repeated);
// Asks a new password for the person twice through the prompt, the first time
// with the question, until both are alike, and stores it; false when the user cancels.
bool AskPasswordFor(int personId, const QString& question);
// Before a person without a password logs in (the administrator of a new
// company, or a person added since): asks a first password twice through the
// prompt, stores its hash and keeps the person's copy in step. False (after
// telling the user) when the user cancels: the person still has no password.
bool ChooseFirstPassword(TPerson& person);
