#pragma once

#include "base/PtrList.h"
#include "base/string/String.h"

// Staging a plug-in runs as a small transaction with a record file, so that
// no crash can leave a half-replaced staged pair: for a plug-in file name N
// in the staging folder, P = N".incoming" is the staged payload and
// S = P".sig" its signature sidecar; while a transaction runs the new pair
// waits as P".next" and S".next", the previous one as P".rollback" and
// S".rollback", and P".transaction" records "%d %d %d": whether P and S
// existed before (and were copied aside) and whether N was already on the
// pending install list. Recovery completes or rolls back what the record
// says, at every start, before each staging and before installing.
// UI thread only (the install helper works on the folder while the program
// waits for it).

inline constexpr char kStagedPayloadSuffix[] = ".incoming";
inline constexpr char kStagedSidecarSuffix[] = ".incoming.sig";
inline constexpr char kTransactionSuffix[] = ".transaction";
inline constexpr char kNextSuffix[] = ".next";
inline constexpr char kRollbackSuffix[] = ".rollback";

struct StagingTransactionRecord
{
    bool hadPayload = false;
    bool hadSidecar = false;
    bool wasQueued = false;
};

enum StagingRecordState : int
{
    StagingRecordInvalid = -1,  // unreadable, or not three numbers each 0 or 1
    StagingRecordNone = 0,      // no record: no transaction
    StagingRecordValid = 1,
};

// The record of the payload path P (with its folder), read from
// P".transaction" (opened with read sharing; at most 15 bytes).
StagingRecordState readStagingTransaction(const char* payloadPath, StagingTransactionRecord& record);

// Completes or rolls back the transaction of the plug-in file name in the
// staging folder (ending with its separator); true when no record is left.
// A transaction that staged an update of an already queued plug-in is
// always rolled back; a first staging survives when its name reached the
// install list. Every failure leaves the files for a later attempt.
bool recoverStagingTransaction(const char* stagingFolder, const char* name);
// Recovers every transaction of the staging folder; false at the first
// failure or when the folder cannot be listed.
bool recoverPluginTransactions(const char* stagingFolder);
// The plug-in file names of the transaction records in folder, appended to
// names; names that fail the plug-in file-name rule are skipped. A missing
// folder lists nothing and succeeds.
bool listStagingTransactions(const char* folder, AutoDeletePtrList<String>& names);
// Deletes the staged files of the payload path P: P, S, the record and the
// next and rollback copies; true when each is gone.
bool discardStagedPlugin(const char* payloadPath);
