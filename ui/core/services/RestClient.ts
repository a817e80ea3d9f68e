// JSON requests to the backend's HTTP interface.
import { BACKEND_URL } from '../buildSettings';

export const DEFAULT_API_BASE_URL = `${BACKEND_URL}/api`;

/** A failed HTTP request: `status` 0 when no answer came at all. */
export class ApiError extends Error {
  readonly status: number;
  readonly data?: unknown;
  readonly text?: string;

  constructor(status: number, message: string, extra: { data?: unknown; text?: string; cause?: unknown } = {}) {
    super(message, extra.cause === undefined ? undefined : { cause: extra.cause });
    this.name = 'ApiError';
    this.status = status;
    if ('data' in extra) this.data = extra.data;
    if ('text' in extra) this.text = extra.text;
  }
}

export type QueryParams = Record<string, string | number | boolean | null | undefined>;

export class RestClient {
  readonly baseUrl: string;

  constructor(baseUrl: string = DEFAULT_API_BASE_URL) {
    this.baseUrl = baseUrl;
  }

  get<T = unknown>(path: string, params?: QueryParams): Promise<T> {
    let url = this.url(path);
    if (params) {
      const query = new URLSearchParams();
      for (const [k, v] of Object.entries(params)) {
        if (v !== undefined && v !== null) query.append(k, String(v));
      }
      const qs = query.toString();
      if (qs) url += (url.includes('?') ? '&' : '?') + qs;
    }
    return this.request<T>('GET', url);
  }

  post<T = unknown>(path: string, body?: unknown): Promise<T> {
    return this.request<T>('POST', this.url(path), body);
  }

  delete<T = unknown>(path: string, body?: unknown): Promise<T> {
    return this.request<T>('DELETE', this.url(path), body);
  }

  private url(path: string): string {
    return `${this.baseUrl}/${path}`;
  }

  private async request<T>(method: string, url: string, body?: unknown): Promise<T> {
    let response: Response;
    try {
      response = await fetch(url, {
        method,
        headers: { 'Content-Type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
    } catch (err) {
      console.error('API request failed:', err);
      const message = err instanceof Error && err.message ? err.message : 'Network error occurred';
      throw new ApiError(0, message, { cause: err });
    }

    const contentType = response.headers.get('content-type') ?? '';
    if (contentType.includes('application/json')) {
      let data: unknown;
      try {
        data = await response.json();
      } catch (err) {
        // A body that claims JSON but is not: report it like any unreadable answer.
        throw new ApiError(response.status, response.ok ? 'Invalid JSON in response' : 'Unknown error', { cause: err });
      }
      if (!response.ok) {
        const d = (data ?? {}) as { message?: unknown; error?: unknown };
        const message = (typeof d.message === 'string' && d.message) || (typeof d.error === 'string' && d.error) || 'Unknown error';
        throw new ApiError(response.status, message, { data });
      }
      return data as T;
    }

    const text = await response.text();
    if (!response.ok) throw new ApiError(response.status, text || 'Unknown error', { text });
    return text as T;
  }
}

export const restClient = new RestClient();
