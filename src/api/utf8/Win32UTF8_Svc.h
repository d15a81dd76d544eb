#pragma once

#include "api/service/StaticServices.h"

// The static module of the user list that publishes the framework's string
// converter.
class Win32UTF8_Svc : public StaticServices
{
public:
    Win32UTF8_Svc();
    void startModule() override;
};
