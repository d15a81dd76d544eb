#pragma once

#include "api/service/StaticServices.h"
#include "api/service/koServiceFactory.h"

// Where plug-ins find the host: a single-instance factory of type 'uniq'
// named "Quibo Host API" with its own GUID.
inline constexpr GUID kQuiboHostApiGuid = {0xABAEECFD, 0x1B9E, 0x4C90, {0x97, 0x3E, 0x3E, 0xFE, 0x68, 0x85, 0xEC, 0xA8}};
inline constexpr char kQuiboHostApiName[] = "Quibo Host API";

// Hands out the host object that exists now (null before it is created and
// after it is deleted). Giving it back does nothing: the program owns it.
class QuiboHostGUIDService : public koServiceFactoryI
{
public:
    QuiboHostGUIDService();

protected:
    void* instance() override;
    int releaseInstance(void*) override { return 1; }
};

// The static module of the user list that publishes the factory when the
// framework starts and takes it back when it stops. The factory exists
// before the host object.
class QuiboHostGUIDServiceSvc : public StaticServices
{
public:
    QuiboHostGUIDServiceSvc();
    void startModule() override;
};
