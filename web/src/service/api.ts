// The service's API calls.
import type { UserInfo } from '../ipc/types';
import type { ServiceClient } from './client';
import { withQuery } from './query';

export interface FirmwareVersions {
  cameraFirmware: string;
  mainFirmware: string;
  pitchFirmware: string;
  yawFirmware: string;
  systemFirmware: string;
}

export interface DownloadQuery {
  fileType: number;
  model: string;
  cameraSn: string;
  software: number;
  fileVersion: string;
  drone: string;
}

export function downloadPath(q: DownloadQuery): string {
  return withQuery('/api/download', {
    fileType: q.fileType, version: '', model: q.model, cameraSn: q.cameraSn,
    software: q.software, fileVersion: q.fileVersion, drone: q.drone,
  });
}

export function serviceApi(client: ServiceClient) {
  return {
    verify: (content: string, verifyType: 0 | 1, isRegister: boolean, isOem: boolean) =>
      client.request<unknown>({ method: 'GET', path: withQuery('/api/verify', { content, verifyType, isRegister, isOem }) }),
    register: (body: {
      phone?: string; email?: string; password: string; passwordAgain: string; code: string; category: number; software: number;
    }) => client.request<UserInfo>({ method: 'POST', path: '/api/user/register', json: body }),
    login: (body: { userLogin: string; password: string; code: string; loginType: 0 | 1; software: number }) =>
      client.request<UserInfo>({ method: 'POST', path: '/api/user/login', json: body }),
    setNewPassword: (body: { userLogin: string; newPassword: string; code: string; software: number }) =>
      client.request<UserInfo>({ method: 'POST', path: '/api/user/setNewPassword', json: body }),
    feedback: (body: { contactType: number; contact: string; feedback: string }) =>
      client.request<unknown>({ method: 'POST', path: '/api/contact/feedback', json: body }),
    firmwareQuery: (q: { model: string; software: number; drone: string; version: string; systemVersion: string }) =>
      client.request<FirmwareVersions>({
        method: 'GET',
        path: withQuery('/api/firmware/new/query', { ...q, drone: q.drone === 'NONE' ? '' : q.drone }),
      }),
  };
}
