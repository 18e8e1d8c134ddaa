// The functions the hook tests redirect: exported under the version HT_1.
extern "C" __attribute__((visibility("default"))) __attribute__((noinline)) int ht_target(int value)
{
    return value + 1;
}

extern "C" __attribute__((visibility("default"))) __attribute__((noinline)) int
ht_pointer_target(int value)
{
    return value + 1;
}
