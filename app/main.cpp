// Entry point (minimal until the engine's frame driver lands).
int main()
{
    return 0;
}
