/*
 * Reads the calling thread's affinity mask, scans it upwards from processor 0 and narrows it to
 * the first one set: a mask of processors 2 and 5 becomes 2 alone.
 */
#include "platform/thread_affinity.h"

#include <pthread.h>
#include <sched.h>

bool PinCurrentThreadToLowestProcessor()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
    {
        return false;
    }
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    {
        if (CPU_ISSET(cpu, &allowed))
        {
            cpu_set_t single;
            CPU_ZERO(&single);
            CPU_SET(cpu, &single);
            return pthread_setaffinity_np(pthread_self(), sizeof(single), &single) == 0;
        }
    }
    return false;
}
